/*
 * Runs an httplib server on a loopback port with its own accept thread, and, apart from it, a bare
 * listening socket that never answers. Both server constructors choose the kind of server and end
 * in Listen, which binds, starts the thread and waits for it to run. From then on each GET goes
 * through Answer on a server thread, which records it before asking the handler. A mutex guards
 * the recorded list, and the two counters are atomic.
 */
#include "tests/support/LocalHttpsServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "tests/support/TempDir.h"
#include "tests/support/TestCertificate.h"

namespace testing_support {

struct LocalHttpsServer::Impl {
  // Must stay ahead of the two paths: members are built in order of declaration, and both are made
  // from it.
  TempDir dir;
  std::filesystem::path certificate = dir / "cert.pem";
  std::filesystem::path key = dir / "key.pem";
  Handler handler;
  std::unique_ptr<httplib::Server> server;
  bool plain = false;
  std::thread thread;
  int port = 0;
  mutable std::mutex mutex;
  std::vector<ReceivedRequest> received;
  std::atomic<int> atOnce{0};
  std::atomic<int> mostAtOnce{0};

  void Answer(const httplib::Request& request, httplib::Response& response) {
    ReceivedRequest got{request.path, {}};
    for (const auto& [name, value] : request.params) got.params.emplace(name, value);
    {
      // Held only for the push, so handlers can overlap and a test can read received() while one
      // is still running.
      std::lock_guard lock(mutex);
      received.push_back(got);
    }
    const int now = ++atOnce;
    // Raises the peak without a lock. A failed exchange reloads `most`: with a peak of 2 and `now`
    // at 3, if another thread stores 4 first, `most` becomes 4 and the loop ends with 4 kept.
    for (int most = mostAtOnce; now > most && !mostAtOnce.compare_exchange_weak(most, now);) {
    }
    const ServerAnswer answer = handler(got);
    --atOnce;
    response.status = answer.status;
    if (!answer.location.empty()) response.set_header("Location", answer.location);
    response.set_content(answer.body, "application/json");
  }
};

LocalHttpsServer::LocalHttpsServer(Handler handler) : impl_(std::make_unique<Impl>()) {
  Impl& impl = *impl_;
  MakeTestCertificate(impl.certificate, impl.key);
  impl.server = std::make_unique<httplib::SSLServer>(impl.certificate.c_str(), impl.key.c_str());
  if (!impl.server->is_valid()) throw std::runtime_error("the test server cannot use its key");
  Listen(std::move(handler));
}

LocalHttpsServer::LocalHttpsServer(PlainHttp, Handler handler) : impl_(std::make_unique<Impl>()) {
  impl_->plain = true;
  impl_->server = std::make_unique<httplib::Server>();
  Listen(std::move(handler));
}

void LocalHttpsServer::Listen(Handler handler) {
  Impl& impl = *impl_;
  impl.handler = std::move(handler);
  // The answer goes out in several writes; without this each waits for the client's delayed ack.
  impl.server->set_tcp_nodelay(true);
  // The reference to Impl stays good because it lives on the heap and the destructor joins the
  // thread before freeing it.
  impl.server->Get(".*", [&impl](const httplib::Request& request, httplib::Response& response) {
    impl.Answer(request, response);
  });
  // Bound on the calling thread, so the port is known before baseAddress() can be asked for it.
  impl.port = impl.server->bind_to_any_port("127.0.0.1");
  if (impl.port <= 0) throw std::runtime_error("the test server cannot bind to 127.0.0.1");
  impl.thread = std::thread([&impl] { impl.server->listen_after_bind(); });
  // A stop before the accept loop runs would be missed, and the loop would never end.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!impl.server->is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!impl.server->is_running()) throw std::runtime_error("the test server does not start");
}

LocalHttpsServer::~LocalHttpsServer() {
  // Stopping makes listen_after_bind return; without it the join would never finish.
  impl_->server->stop();
  impl_->thread.join();
}

std::string LocalHttpsServer::baseAddress() const {
  return (impl_->plain ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(impl_->port);
}

const std::filesystem::path& LocalHttpsServer::caFile() const {
  return impl_->certificate;
}

std::vector<ReceivedRequest> LocalHttpsServer::received() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received;
}

int LocalHttpsServer::mostAtOnce() const {
  return impl_->mostAtOnce;
}

SilentPort::SilentPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  // The port stays 0, so the system picks a free one, and getsockname then reads back which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(fd_, 8) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size)) {
    throw std::runtime_error("the silent port cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
}

SilentPort::~SilentPort() {
  Close();
}

void SilentPort::Close() {
  if (fd_ >= 0) ::close(fd_);
  // Marks the socket as closed, so the destructor after an explicit Close does not close a
  // descriptor number that may since belong to something else.
  fd_ = -1;
}

std::string SilentPort::address() const {
  return "https://127.0.0.1:" + std::to_string(port_);
}

// The sentence "a" alone gives [[["a","source",null,3]],null,"en"]; an empty list gives an empty
// first array.
std::string TranslationAnswerJson(const std::vector<std::string>& sentences) {
  nlohmann::json entries = nlohmann::json::array();
  for (const std::string& text : sentences) entries.push_back({text, "source", nullptr, 3});
  return nlohmann::json::array({entries, nullptr, "en"}).dump();
}

// With tl=de and q=Hi the one sentence is "de:Hi". A missing parameter counts as empty, so without
// tl it is ":Hi".
ServerAnswer EchoTranslation(const ReceivedRequest& request) {
  const auto param = [&](const char* name) {
    auto it = request.params.find(name);
    return it == request.params.end() ? std::string() : it->second;
  };
  return {200, TranslationAnswerJson({param("tl") + ":" + param("q")})};
}

}  // namespace testing_support
