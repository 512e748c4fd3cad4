/*
 * Times writing a record to JSON text and reading such text back, and reports the allocations of
 * each. Both benchmarks use the same fixed record, so the reader parses the kind of text the
 * writer produces. A failed read turns either run into an error.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/Allocations.h"
#include "engine/io/RecordJson.h"

namespace {

// A record shaped like a save file: 27 fields of ints, floats, bools and 5-bool arrays.
std::vector<engine::RecordField> SaveLikeRecord() {
  std::vector<engine::RecordField> fields;
  for (int i = 0; i < 10; ++i)
    fields.push_back({"count" + std::to_string(i), std::int32_t{i * 97}});
  // Values such as 0.1f have no exact binary form, so the writer has real float formatting to do.
  for (int i = 0; i < 8; ++i)
    fields.push_back({"time" + std::to_string(i), 0.1f * static_cast<float>(i + 1)});
  for (int i = 0; i < 6; ++i) fields.push_back({"flag" + std::to_string(i), i % 2 == 0});
  for (int i = 0; i < 3; ++i) {
    fields.push_back(
        {"goals" + std::to_string(i), std::vector<bool>{true, false, true, i == 1, false}});
  }
  return fields;
}

void BM_WriteRecordJson(benchmark::State& state) {
  const std::vector<engine::RecordField> fields = SaveLikeRecord();
  std::string text;
  const bench::AllocationCounter allocs;
  for (auto _ : state) {
    // The text is kept outside the loop so that the last one written can be read back afterwards.
    text = engine::WriteRecordJson(fields);
    benchmark::DoNotOptimize(text.data());
  }
  allocs.Report(state);
  // What was written reads back.
  std::vector<engine::RecordField> back = SaveLikeRecord();
  if (!engine::ReadRecordJson(text, back).ok)
    state.SkipWithError("the written record does not read");
}
BENCHMARK(BM_WriteRecordJson);

void BM_ReadRecordJson(benchmark::State& state) {
  const std::string text = engine::WriteRecordJson(SaveLikeRecord());
  // Every iteration reads into this one list, which keeps the cost of building it out of the
  // timing.
  std::vector<engine::RecordField> fields = SaveLikeRecord();
  const bench::AllocationCounter allocs;
  for (auto _ : state) {
    const engine::RecordReadResult read = engine::ReadRecordJson(text, fields);
    if (!read.ok) state.SkipWithError(read.error.c_str());
    benchmark::DoNotOptimize(fields);
  }
  allocs.Report(state);
}
BENCHMARK(BM_ReadRecordJson);

}  // namespace
