#include "engine/core/Scheduler.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"

namespace engine {

namespace {

// Frame deltas are added up in double precision; this keeps a wait of exactly 1 s from slipping
// a frame to rounding.
constexpr double kTimeTolerance = 1e-6;

// A delay that is not a number counts as 0: a NaN wake time would break the heap's order and
// hold up every wait behind it.
double WakeTime(double now, float delay) {
  return std::isnan(delay) ? now : now + delay;
}

std::string ErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->WaitFrame(h.promise().id);
}

void Seconds::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->WaitSeconds(h.promise().id, seconds);
}

void Until::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->WaitUntil(h.promise().id, predicate);
}

Scheduler::Scheduler(const Clock& clock, ErrorSink onError)
    : clock_(clock), onError_(std::move(onError)) {}

Scheduler::~Scheduler() {
  for (auto& [id, rec] : routines_) rec.handle.destroy();
}

void Scheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  const std::uint64_t id = nextId_++;
  h.promise().scheduler = this;
  h.promise().id = id;
  RoutineRecord rec;
  rec.handle = h;
  rec.owner = owner.weak_from_this();
  rec.ownerRaw = &owner;
  routines_.emplace(id, std::move(rec));
  Step(id);
}

void Scheduler::Step(std::uint64_t id) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  it->second.running = true;
  it->second.wait = Wait::None;
  it->second.handle.resume();
  RoutineRecord& rec = it->second;
  rec.running = false;
  if (rec.handle.promise().error) {
    if (auto owner = rec.owner.lock()) {
      onError_(*owner, "routine", ErrorText(rec.handle.promise().error));
    }
    Destroy(id);
  } else if (rec.handle.done() || rec.stopped) {
    Destroy(id);
  }
}

void Scheduler::Destroy(std::uint64_t id) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  it->second.handle.destroy();
  routines_.erase(it);
}

void Scheduler::StopAll(const Component& owner) {
  std::vector<std::uint64_t> doomed;
  for (auto& [id, rec] : routines_) {
    if (rec.ownerRaw != &owner) continue;
    if (rec.running) {
      rec.stopped = true;  // destroyed once its current step returns
    } else {
      doomed.push_back(id);
    }
  }
  for (std::uint64_t id : doomed) Destroy(id);
}

bool Scheduler::HasRoutines(const Component& owner) const {
  for (const auto& [id, rec] : routines_) {
    if (rec.ownerRaw == &owner && !rec.stopped) return true;
  }
  return false;
}

void Scheduler::Push(Heap& heap, double wake, std::uint64_t id, bool routine) {
  heap.push(HeapEntry{wake, nextSeq_++, id, routine});
}

void Scheduler::WaitFrame(std::uint64_t id) {
  RoutineRecord& rec = routines_.at(id);
  rec.wait = Wait::Frame;
  rec.frame = clock_.frameCount();
}

void Scheduler::WaitSeconds(std::uint64_t id, float seconds) {
  RoutineRecord& rec = routines_.at(id);
  rec.wait = Wait::Time;
  rec.frame = clock_.frameCount();
  rec.waitSeq = nextSeq_;
  Push(heap_, WakeTime(clock_.preciseTime(), seconds), id, true);
}

void Scheduler::WaitUntil(std::uint64_t id, std::function<bool()> predicate) {
  RoutineRecord& rec = routines_.at(id);
  rec.wait = Wait::Until;
  rec.frame = clock_.frameCount();
  rec.predicate = std::move(predicate);
}

void Scheduler::Invoke(Component& owner, const OperationInfo& op, float delay) {
  const std::uint64_t id = nextId_++;
  calls_.emplace(id, TimedCall{owner.weak_from_this(), &owner, &op, clock_.frameCount()});
  Push(heap_, WakeTime(clock_.preciseTime(), delay), id, false);
}

void Scheduler::InvokeUnscaled(Component& owner, const OperationInfo& op, float delay) {
  const std::uint64_t id = nextId_++;
  calls_.emplace(id, TimedCall{owner.weak_from_this(), &owner, &op, clock_.frameCount()});
  Push(realtimeHeap_, WakeTime(clock_.unscaledTime(), delay), id, false);
}

void Scheduler::CancelInvokes(const Component& owner, std::string_view name) {
  std::erase_if(calls_, [&](const auto& entry) {
    return entry.second.ownerRaw == &owner && (name.empty() || entry.second.op->name == name);
  });
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view name) const {
  for (const auto& [id, call] : calls_) {
    if (call.ownerRaw == &owner && (name.empty() || call.op->name == name)) return true;
  }
  return false;
}

void Scheduler::Forget(const Component& owner) {
  StopAll(owner);
  CancelInvokes(owner);
}

void Scheduler::RunTimedCall(std::uint64_t id) {
  auto it = calls_.find(id);
  TimedCall call = it->second;
  calls_.erase(it);
  auto owner = call.owner.lock();
  if (!owner) return;
  try {
    call.op->call(*owner, Value{});
  } catch (const std::exception& e) {
    onError_(*owner, call.op->name, e.what());
  }
}

void Scheduler::RunDue() {
  const std::uint64_t frame = clock_.frameCount();
  Drain(heap_, clock_.preciseTime(), frame);
  Drain(realtimeHeap_, clock_.unscaledTime(), frame);
  RunFrameWaiters();
}

void Scheduler::Drain(Heap& heap, double time, std::uint64_t frame) {
  const double now = time + kTimeTolerance;
  std::vector<HeapEntry> later;
  while (!heap.empty() && heap.top().wake <= now) {
    HeapEntry e = heap.top();
    heap.pop();
    if (e.routine) {
      auto it = routines_.find(e.id);
      if (it == routines_.end() || it->second.wait != Wait::Time || it->second.waitSeq != e.seq) {
        continue;  // stopped, or waiting on something else now
      }
      if (it->second.frame >= frame) {
        later.push_back(e);  // a wait never ends in the frame it began
        continue;
      }
      Step(e.id);
    } else {
      auto it = calls_.find(e.id);
      if (it == calls_.end()) continue;  // cancelled
      if (it->second.frame >= frame) {
        later.push_back(e);
        continue;
      }
      RunTimedCall(e.id);
    }
  }
  for (const HeapEntry& e : later) heap.push(e);
}

void Scheduler::RunFrameWaiters() {
  const std::uint64_t frame = clock_.frameCount();
  std::vector<std::uint64_t> due;
  for (const auto& [id, rec] : routines_) {
    if ((rec.wait == Wait::Frame || rec.wait == Wait::Until) && rec.frame < frame)
      due.push_back(id);
  }
  for (std::uint64_t id : due) {
    auto it = routines_.find(id);
    if (it == routines_.end()) continue;
    if (it->second.wait == Wait::Until) {
      bool ready = false;
      try {
        ready = it->second.predicate();
      } catch (const std::exception& e) {
        if (auto owner = it->second.owner.lock()) onError_(*owner, "routine", e.what());
        Destroy(id);
        continue;
      }
      if (!ready) continue;
    }
    Step(id);
  }
}

}  // namespace engine
