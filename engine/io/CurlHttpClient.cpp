/*
 * Runs HTTPS GET requests through libcurl's multi interface on one background thread. Get hands a
 * shared request to Worker::Queue, which stores it under the mutex and wakes the thread. Run then
 * starts what is queued, lets libcurl move data and finishes the requests whose transfers have
 * ended. The caller watches the same HttpRequest that the worker finishes. Destroying the client
 * stops the thread first, then fails whatever was still queued or running.
 */
#include "engine/io/CurlHttpClient.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <array>
#include <list>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

namespace {

// libcurl's global state is made once, before any worker starts, and freed at exit after every
// client is gone.
struct CurlGlobal {
  CURLcode code;
  CurlGlobal() : code(curl_global_init(CURL_GLOBAL_DEFAULT)) {}
  ~CurlGlobal() {
    if (code == CURLE_OK) curl_global_cleanup();
  }
};

const CurlGlobal& Global() {
  static const CurlGlobal global;
  return global;
}

// A fourth redirect makes libcurl end the transfer with an error, which Outcome reports as a
// network error.
constexpr long kMaxRedirects = 3;

// libcurl holds pointers to this struct and its error buffer, so it must neither move nor be
// destroyed before End has freed the handle.
struct Transfer {
  CURL* easy = nullptr;
  std::shared_ptr<HttpRequest> request;
  std::string body;
  bool tooLarge = false;
  std::array<char, CURL_ERROR_SIZE> error{};
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // A body of exactly kMaxBody, 8388608 bytes, passes; the chunk that would go beyond it is
  // dropped whole.
  if (transfer.body.size() + bytes > CurlHttpClient::kMaxBody) {
    transfer.tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  transfer.body.append(data, bytes);
  return bytes;
}

HttpResponse NetworkError(std::string error) {
  HttpResponse response;
  response.networkError = true;
  response.error = std::move(error);
  return response;
}

HttpResponse Outcome(Transfer& transfer, CURLcode code) {
  // Checked before the code, which would only tell of a failed write.
  if (transfer.tooLarge) {
    return NetworkError(
        fmt::format("the answer is larger than {} bytes", CurlHttpClient::kMaxBody));
  }
  if (code != CURLE_OK) {
    const char* detail = transfer.error[0] ? transfer.error.data() : curl_easy_strerror(code);
    // libcurl words a time-out by the phase it hit (connect, handshake, transfer); say it once.
    if (code == CURLE_OPERATION_TIMEDOUT) return NetworkError(fmt::format("timed out: {}", detail));
    return NetworkError(detail);
  }
  HttpResponse response;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
  // An error status keeps its body: a 404 gives httpError, the status 404 and whatever the service
  // sent with it.
  if (response.status >= 400) {
    response.httpError = true;
    response.error = fmt::format("HTTP error {}", response.status);
  }
  response.body = std::move(transfer.body);
  return response;
}

}  // namespace

// Owns the multi handle and every transfer; only its thread touches them. Get only queues.
class CurlHttpClient::Worker {
 public:
  explicit Worker(Options options) : options_(std::move(options)) {
    if (Global().code != CURLE_OK) {
      setupError_ = fmt::format("libcurl cannot start: {}", curl_easy_strerror(Global().code));
      return;
    }
    multi_ = curl_multi_init();
    if (!multi_) {
      setupError_ = "libcurl cannot start: no multi handle";
      return;
    }
    // Started last, as the thread uses the other members straight away. When setup fails, multi_
    // stays null and there is no thread, which Queue and the destructor check for.
    thread_ = std::thread([this] { Run(); });
  }

  ~Worker() {
    if (!multi_) return;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    thread_.join();
    // After the join no other thread touches these lists, so no lock is taken. Finishing what is
    // left lets a caller that still polls done() see an end.
    for (Transfer& transfer : running_) End(transfer, NetworkError("the client was closed"));
    for (auto& [url, request] : queued_) request->Finish(NetworkError("the client was closed"));
    curl_multi_cleanup(multi_);
  }

  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void Queue(std::string url, std::shared_ptr<HttpRequest> request) {
    if (!multi_) {
      request->Finish(NetworkError(setupError_));
      return;
    }
    {
      std::lock_guard lock(mutex_);
      queued_.emplace_back(std::move(url), std::move(request));
    }
    curl_multi_wakeup(multi_);
  }

 private:
  void Run() {
    while (StartQueued()) {
      int running = 0;
      curl_multi_perform(multi_, &running);
      FinishEnded();
      // Sleeps until there is network activity, a wakeup, or a second has passed. A wakeup sent
      // before the poll begins makes it return at once, so a request queued in between is not left
      // waiting.
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
  }

  // False once the client is closing.
  bool StartQueued() {
    std::vector<std::pair<std::string, std::shared_ptr<HttpRequest>>> batch;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return false;
      // Swapping out the whole queue keeps the lock short: transfers start without it, so Queue is
      // not held up.
      batch.swap(queued_);
    }
    for (auto& [url, request] : batch) Start(url, std::move(request));
    return true;
  }

  void Start(const std::string& url, std::shared_ptr<HttpRequest> request) {
    CURL* easy = curl_easy_init();
    if (!easy) {
      request->Finish(NetworkError("libcurl cannot make a transfer"));
      return;
    }
    // Put in the list before Configure, which gives libcurl the address of this element.
    Transfer& transfer = running_.emplace_back();
    transfer.easy = easy;
    transfer.request = std::move(request);
    if (!Configure(transfer, url)) {
      End(transfer, NetworkError("libcurl cannot be kept to https alone"));
      running_.pop_back();
      return;
    }
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
      End(transfer, NetworkError("libcurl cannot start the transfer"));
      running_.pop_back();
    }
  }

  // False when the transfer could not be kept to HTTPS; it must not start then.
  bool Configure(Transfer& transfer, const std::string& url) const {
    CURL* easy = transfer.easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Nothing goes out in the clear: neither the address asked for nor a redirect may leave
    // HTTPS. A service that moved is followed a few steps, never round in a loop.
    if (curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https") != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https") != CURLE_OK) {
      return false;
    }
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Keeps libcurl from using signals for time-outs, which do not suit a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options_.caFile.c_str());
    // Limits the whole transfer, redirects included; libcurl takes 0 as no limit.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeout.count()));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error.data());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    return true;
  }

  void FinishEnded() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      // The result is read before End runs, because removing the handle invalidates the message.
      // The Transfer is erased last, as End still uses it.
      End(*transfer, Outcome(*transfer, message->data.result));
      running_.remove_if([transfer](const Transfer& t) { return &t == transfer; });
    }
  }

  // Frees the handle, then finishes the request. libcurl accepts the removal of a handle that was
  // never added, so Start can use this for its failures too.
  void End(Transfer& transfer, HttpResponse response) {
    curl_multi_remove_handle(multi_, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
    transfer.request->Finish(std::move(response));
  }

  const Options options_;
  std::string setupError_;
  CURLM* multi_ = nullptr;
  std::list<Transfer> running_;  // stable addresses: libcurl keeps pointers into them
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::shared_ptr<HttpRequest>>> queued_;
  bool stopping_ = false;
  std::thread thread_;
};

CurlHttpClient::CurlHttpClient(Options options)
    : worker_(std::make_unique<Worker>(std::move(options))) {}

CurlHttpClient::~CurlHttpClient() = default;

std::shared_ptr<const HttpRequest> CurlHttpClient::Get(const std::string& url) {
  auto request = std::make_shared<HttpRequest>();
  // The worker's own pointer keeps the request alive until it is finished, even if the caller
  // drops the one returned.
  worker_->Queue(url, request);
  return request;
}

}  // namespace engine
