#pragma once

#include <memory>
#include <string>

#include "engine/core/WorldService.h"
#include "engine/io/HttpClient.h"

namespace engine {

// The world's web requests. The client (and its thread) is made on the first request, with the
// settings as they are then.
class Http : public WorldService {
 public:
  explicit Http(World& world);
  ~Http() override;

  // A PEM file of certificates trusted besides the system's, for tests and self-hosted services.
  std::string caFile;
  float timeoutSeconds = 15.0f;

  std::shared_ptr<const HttpRequest> Get(const std::string& url);

 private:
  std::unique_ptr<HttpClient> client_;
};

}  // namespace engine
