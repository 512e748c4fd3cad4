/*
 * Runs the HTTP client against local servers and checks how answers, refusals and failures are
 * reported. Get hands back a request at once, the transfer goes on elsewhere, and Wait polls that
 * request until it is done and copies its response. The HTTPS server picks its answer by path,
 * while a second server speaks plain HTTP and should receive nothing. Network errors and HTTP
 * error statuses are kept apart throughout.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/io/CurlHttpClient.h"
#include "tests/support/LocalHttpsServer.h"

namespace {

using namespace std::chrono_literals;
using testing_support::LocalHttpsServer;
using testing_support::ReceivedRequest;
using testing_support::ServerAnswer;
using testing_support::SilentPort;

// A copy: the request may go with the handle the caller passed in.
engine::HttpResponse Wait(const std::shared_ptr<const engine::HttpRequest>& request) {
  // Twice the 5 s timeout that Client() gives by default, so a request that times out is done
  // before this wait gives up.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!request->done() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
  // After a failure the response is still returned as it stands.
  EXPECT_TRUE(request->done()) << "no answer within 10 s";
  return request->response();
}

class CurlHttpClientTest : public ::testing::Test {
 protected:
  // The client is given the test server's own CA file, which is what lets its certificate pass
  // verification.
  engine::CurlHttpClient Client(std::chrono::milliseconds timeout = 5000ms) const {
    return engine::CurlHttpClient({server.caFile().string(), timeout});
  }

  // Whatever reaches it went out in the clear.
  LocalHttpsServer plain{LocalHttpsServer::PlainHttp{}, [](const ReceivedRequest&) {
                           return ServerAnswer{200, "in the clear"};
                         }};
  // The handler names both servers, but it runs only when a request comes in, after both are
  // built. Being declared after plain, this server is also destroyed before it, so the handler
  // cannot outlive the server it redirects to.
  LocalHttpsServer server{[this](const ReceivedRequest& r) {
    if (r.path == "/broken") return ServerAnswer{500, "down for repairs"};
    if (r.path == "/to-plain") return ServerAnswer{302, "", plain.baseAddress() + "/caught"};
    if (r.path == "/moved") return ServerAnswer{301, "", server.baseAddress() + "/hello?q=here"};
    // Redirects to itself without end, so only a limit in the client can stop it.
    if (r.path == "/loop") return ServerAnswer{302, "", server.baseAddress() + "/loop"};
    // Echoes the path and the decoded q, which lets a test see from the body what arrived; a
    // request without q gets "q=" with nothing after it.
    const auto q = r.params.find("q");
    return ServerAnswer{200, "path " + r.path + " q=" + (q == r.params.end() ? "" : q->second)};
  }};
};

TEST_F(CurlHttpClientTest, GetsTheBodyOverVerifiedHttps) {
  engine::CurlHttpClient client = Client();
  // %26 is an encoded ampersand. It must reach the server still encoded, or the query would split
  // there and q would be just "a".
  const engine::HttpResponse r = Wait(client.Get(server.baseAddress() + "/hello?q=a%26b"));
  EXPECT_FALSE(r.networkError) << r.error;
  EXPECT_FALSE(r.httpError);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "path /hello q=a&b");
}

// An answer that arrived is no network error, whatever its status, and its body is kept for the
// caller.
TEST_F(CurlHttpClientTest, AnErrorStatusIsAnHttpErrorWithItsBody) {
  engine::CurlHttpClient client = Client();
  const engine::HttpResponse r = Wait(client.Get(server.baseAddress() + "/broken"));
  EXPECT_FALSE(r.networkError);
  EXPECT_TRUE(r.httpError);
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.error, "HTTP error 500");
  EXPECT_EQ(r.body, "down for repairs");
}

TEST_F(CurlHttpClientTest, ACertificateNobodyTrustsIsRefused) {
  // Built directly and not through Client(), so it is not handed the server's CA file.
  engine::CurlHttpClient client({"", 5000ms});
  const engine::HttpResponse r = Wait(client.Get(server.baseAddress() + "/hello"));
  EXPECT_TRUE(r.networkError);
  EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
  // The connection is given up during the TLS handshake, before a request could be sent.
  EXPECT_TRUE(server.received().empty());
}

TEST_F(CurlHttpClientTest, ARefusedConnectionIsANetworkError) {
  SilentPort port;
  // With the port closed nothing listens at its address any more, so connecting is refused at once
  // instead of timing out.
  port.Close();
  engine::CurlHttpClient client = Client();
  const engine::HttpResponse r = Wait(client.Get(port.address() + "/hello"));
  EXPECT_TRUE(r.networkError);
  EXPECT_FALSE(r.httpError);
  EXPECT_FALSE(r.error.empty());
}

// The request is still waiting when Get returns: the transfer runs on the client's thread.
TEST_F(CurlHttpClientTest, AServiceThatNeverAnswersTimesOutOffTheCallersThread) {
  SilentPort port;
  engine::CurlHttpClient client = Client(200ms);
  const auto started = std::chrono::steady_clock::now();
  auto request = client.Get(port.address() + "/hello");
  EXPECT_FALSE(request->done());
  // Half the 200 ms timeout: a Get that blocked until the transfer ended would take longer than
  // this.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 100ms);
  const engine::HttpResponse r = Wait(request);
  EXPECT_TRUE(r.networkError);
  EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

TEST_F(CurlHttpClientTest, EverySchemeButHttpsIsRefused) {
  engine::CurlHttpClient client = Client();
  // The last address swaps the scheme: substr(4) drops the leading "http" and keeps "://" and the
  // rest, so "ftp" goes in front of the same host and port.
  for (const std::string& address : {std::string("file:///etc/passwd"), plain.baseAddress() + "/x",
                                     "ftp" + plain.baseAddress().substr(4) + "/x"}) {
    const engine::HttpResponse r = Wait(client.Get(address));
    EXPECT_TRUE(r.networkError) << address;
    EXPECT_TRUE(r.body.empty()) << address;
  }
  // An error alone would not show that nothing was sent; the plain server's empty list does.
  EXPECT_TRUE(plain.received().empty());
}

TEST_F(CurlHttpClientTest, ARedirectThatLeavesHttpsIsRefused) {
  engine::CurlHttpClient client = Client();
  const engine::HttpResponse r = Wait(client.Get(server.baseAddress() + "/to-plain"));
  EXPECT_TRUE(r.networkError);
  EXPECT_NE(r.error.find("http"), std::string::npos) << r.error;
  EXPECT_TRUE(r.body.empty());
  // The first hop over HTTPS is answered, but the redirect must be refused before the plain server
  // is contacted.
  EXPECT_TRUE(plain.received().empty());
}

TEST_F(CurlHttpClientTest, ARedirectWithinHttpsIsFollowedAFewTimes) {
  engine::CurlHttpClient client = Client();
  const engine::HttpResponse moved = Wait(client.Get(server.baseAddress() + "/moved"));
  EXPECT_FALSE(moved.networkError) << moved.error;
  EXPECT_EQ(moved.status, 200);
  EXPECT_EQ(moved.body, "path /hello q=here");

  // Following stops after a limited number of hops and ends as a network error that mentions the
  // redirect.
  const engine::HttpResponse loop = Wait(client.Get(server.baseAddress() + "/loop"));
  EXPECT_TRUE(loop.networkError);
  EXPECT_NE(loop.error.find("redirect"), std::string::npos) << loop.error;
}

// Closing the client with a request in flight ends that request instead of leaving it waiting.
TEST_F(CurlHttpClientTest, ClosingTheClientEndsRequestsInFlight) {
  SilentPort port;
  std::shared_ptr<const engine::HttpRequest> request;
  {
    // The 10 s timeout is far longer than this block lasts, so it is the client's destructor that
    // ends the request.
    engine::CurlHttpClient client = Client(10000ms);
    request = client.Get(port.address() + "/hello");
  }
  // Checked without Wait: the request must be done by the time the destructor returns. The shared
  // pointer keeps it readable after the client is gone.
  ASSERT_TRUE(request->done());
  EXPECT_TRUE(request->response().networkError);
  EXPECT_EQ(request->response().error, "the client was closed");
}

}  // namespace
