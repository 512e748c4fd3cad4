#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "engine/io/HttpClient.h"

namespace engine {

// The HTTP client on libcurl. One worker thread runs every transfer; only HTTPS is spoken, a
// redirect away from it is refused, and certificates are always checked, against the system's
// and, when given, those in a CA file.
class CurlHttpClient final : public HttpClient {
 public:
  struct Options {
    // A PEM file of certificates to trust besides the system's folder of them.
    std::string caFile;
    // A request that has not ended by then fails as a network error.
    std::chrono::milliseconds timeout{15000};
  };

  explicit CurlHttpClient(Options options);
  ~CurlHttpClient() override;

  std::shared_ptr<const HttpRequest> Get(const std::string& url) override;

  // Answers larger than this fail, so a broken service cannot fill the memory.
  static constexpr std::size_t kMaxBody = 8 << 20;

 private:
  class Worker;
  std::unique_ptr<Worker> worker_;
};

}  // namespace engine
