#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A GET the server received, with its query decoded.
struct ReceivedRequest {
  std::string path;
  std::map<std::string, std::string> params;
};

struct ServerAnswer {
  int status = 200;
  std::string body;
  // Where a redirect sends the client, when not empty.
  std::string location = {};
};

// An HTTPS server on 127.0.0.1 only, on a free port, with a certificate made for it. Clients
// verify it through caFile(). Every GET is recorded and answered by the handler, which runs on
// the server's threads.
class LocalHttpsServer {
 public:
  using Handler = std::function<ServerAnswer(const ReceivedRequest&)>;
  // Asks for the same server without TLS, to show what is sent in the clear.
  struct PlainHttp {};

  explicit LocalHttpsServer(Handler handler);
  LocalHttpsServer(PlainHttp, Handler handler);
  ~LocalHttpsServer();
  LocalHttpsServer(const LocalHttpsServer&) = delete;
  LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

  // "https://127.0.0.1:<port>", or "http://..." for a plain one
  std::string baseAddress() const;
  const std::filesystem::path& caFile() const;
  std::vector<ReceivedRequest> received() const;
  // The most requests the handler was answering at the same moment.
  int mostAtOnce() const;

 private:
  void Listen(Handler handler);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A port on 127.0.0.1 that takes connections into its queue and never says a word; once
// closed, one that refuses them.
class SilentPort {
 public:
  SilentPort();
  ~SilentPort();
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;

  void Close();
  // "https://127.0.0.1:<port>"
  std::string address() const;

 private:
  int fd_ = -1;
  int port_ = 0;
};

// An answer as the translation service gives it, with one sentence entry per text.
std::string TranslationAnswerJson(const std::vector<std::string>& sentences);

// Answers each translation request with "<tl>:<q>", which says what was asked.
ServerAnswer EchoTranslation(const ReceivedRequest& request);

}  // namespace testing_support
