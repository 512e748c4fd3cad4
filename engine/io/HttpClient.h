#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace engine {

// How a request ended. A network error (no connection, a refused certificate, a time-out) and an
// HTTP error status (400 and above) are told apart; either way `error` says what happened.
struct HttpResponse {
  bool networkError = false;
  bool httpError = false;
  long status = 0;
  std::string error;
  std::string body;
};

// One request in flight. The client finishes it on its own thread; the frame loop only asks
// whether it is done, so a slow service never holds up a frame.
class HttpRequest {
 public:
  bool done() const { return done_.load(std::memory_order_acquire); }
  // Only once done.
  const HttpResponse& response() const { return response_; }

  // Called once, by the client that runs the request.
  void Finish(HttpResponse response) {
    response_ = std::move(response);
    done_.store(true, std::memory_order_release);
  }

 private:
  HttpResponse response_;
  std::atomic<bool> done_{false};
};

// Sends GET requests. Dropping the handle abandons the request: its answer is thrown away.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual std::shared_ptr<const HttpRequest> Get(const std::string& url) = 0;
};

}  // namespace engine
