/*
 * Sends every request through one curl client built by the first Get, so later changes to caFile
 * or timeoutSeconds have no effect.
 */
#include "engine/services/Http.h"

#include <chrono>

#include "engine/io/CurlHttpClient.h"

namespace engine {

Http::Http(World& world) : WorldService(world) {}

Http::~Http() = default;

std::shared_ptr<const HttpRequest> Http::Get(const std::string& url) {
  if (!client_) {
    CurlHttpClient::Options options;
    options.caFile = caFile;
    // 1.5 seconds become 1500 ms.
    options.timeout = std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000.0f));
    client_ = std::make_unique<CurlHttpClient>(std::move(options));
  }
  return client_->Get(url);
}

}  // namespace engine
