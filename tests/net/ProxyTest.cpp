// Requests follow the environment's proxy settings as other Linux programs do, and never send the
// loopback addresses through a proxy. A proxy of the test's own answers the absolute-form
// requests it receives; an origin server on 127.0.0.2 (not one of the always-direct addresses)
// and another on 127.0.0.1 answer direct requests.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/PageFetch.h"
#include "net/ProxyRoute.h"
#include "net/ServiceHosts.h"
#include "support/ProxyEnvironment.h"
#include "support/TestOverride.h"

namespace {

// An HTTP server on its own thread; `answer` makes every response.
class Server {
 public:
  using Answer = std::function<void(const httplib::Request&, httplib::Response&)>;
  Server(const char* host, Answer answer) {
    server_.set_pre_routing_handler([answer](const httplib::Request& req, httplib::Response& res) {
      answer(req, res);
      return httplib::Server::HandlerResponse::Handled;
    });
    port_ = server_.bind_to_any_port(host);
    if (port_ <= 0) return;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only ends a loop that has started; this httplib has no ready signal to wait on.
    for (int i = 0; i < 10000 && !server_.is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Server() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  int Port() const { return port_; }
  bool Running() { return port_ > 0 && server_.is_running(); }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

class ProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(proxy_.Running());
    ASSERT_TRUE(loopback_.Running());
    if (!origin_.Running()) GTEST_SKIP() << "127.0.0.2 cannot be bound here";
    limits_.value.connectTimeoutMs = 5000;
  }

  // "{proxy}", "{origin}" and "{loopback}" become the servers' host:port.
  std::string Fill(std::string s) const {
    const std::pair<std::string, std::string> names[] = {
        {"{proxy}", "127.0.0.1:" + std::to_string(proxy_.Port())},
        {"{origin}", "127.0.0.2:" + std::to_string(origin_.Port())},
        {"{loopback}", "127.0.0.1:" + std::to_string(loopback_.Port())},
        {"{loopback-port}", std::to_string(loopback_.Port())},
    };
    for (const auto& [name, value] : names)
      for (auto at = s.find(name); at != std::string::npos; at = s.find(name))
        s.replace(at, name.size(), value);
    return s;
  }

  std::vector<std::string> ProxySaw() {
    std::lock_guard lock(mutex_);
    return proxySaw_;
  }

  ProxyEnvironment environment_;
  TestOverride<NetLimits> limits_;
  std::mutex mutex_;
  std::vector<std::string> proxySaw_;
  // Answers with the request line it received; "/hop" sends the client on to 127.0.0.1.
  Server proxy_{"127.0.0.1", [this](const httplib::Request& req, httplib::Response& res) {
                  {
                    std::lock_guard lock(mutex_);
                    proxySaw_.push_back(req.method + " " + req.target);
                  }
                  if (req.method == "CONNECT") {
                    res.status = 403;
                  } else if (req.path.ends_with("/hop")) {
                    res.set_redirect(Fill("http://{loopback}/arrived"));
                  } else {
                    res.set_content("proxy: " + req.target, "text/plain");
                  }
                }};
  Server origin_{"127.0.0.2", [](const httplib::Request& req, httplib::Response& res) {
                   res.set_content("origin: " + req.target, "text/plain");
                 }};
  Server loopback_{"127.0.0.1", [](const httplib::Request& req, httplib::Response& res) {
                     res.set_content("loopback: " + req.target, "text/plain");
                   }};
};

TEST_F(ProxyTest, RequestsGoThroughTheProxyTheEnvironmentNamesUnlessNoProxyListsTheHost) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> environment;
    const char* address;
    const char* answer;  // what comes back
  };
  const Case cases[] = {
      {"no proxy set", {}, "http://{origin}/a", "origin: /a"},
      {"http_proxy",
       {{"http_proxy", "http://{proxy}"}},
       "http://{origin}/a",
       "proxy: http://{origin}/a"},
      {"HTTP_PROXY in upper case, which curl alone ignores",
       {{"HTTP_PROXY", "http://{proxy}"}},
       "http://{origin}/a",
       "proxy: http://{origin}/a"},
      {"lower case before upper case",
       {{"http_proxy", "http://{proxy}"}, {"HTTP_PROXY", "http://127.0.0.1:1"}},
       "http://{origin}/a",
       "proxy: http://{origin}/a"},
      {"a proxy without scheme",
       {{"http_proxy", "{proxy}"}},
       "http://{origin}/a",
       "proxy: http://{origin}/a"},
      {"all_proxy where http_proxy is unset",
       {{"ALL_PROXY", "http://{proxy}"}},
       "http://{origin}/a",
       "proxy: http://{origin}/a"},
      {"https_proxy is not for http addresses",
       {{"https_proxy", "http://{proxy}"}},
       "http://{origin}/a",
       "origin: /a"},
      {"a name the proxy resolves",
       {{"http_proxy", "http://{proxy}"}},
       "http://blog.example.invalid/list?uin=20001",
       "proxy: http://blog.example.invalid/list?uin=20001"},
      {"no_proxy names the address",
       {{"http_proxy", "http://{proxy}"}, {"no_proxy", "127.0.0.2"}},
       "http://{origin}/a",
       "origin: /a"},
      {"NO_PROXY in upper case",
       {{"http_proxy", "http://{proxy}"}, {"NO_PROXY", "127.0.0.2"}},
       "http://{origin}/a",
       "origin: /a"},
      {"no_proxy with blanks and an entry with its port",
       {{"http_proxy", "http://{proxy}"}, {"no_proxy", " example.org  {origin} "}},
       "http://{origin}/a",
       "origin: /a"},
      {"no_proxy as a CIDR range",
       {{"http_proxy", "http://{proxy}"}, {"no_proxy", "127.0.0.0/8"}},
       "http://{origin}/a",
       "origin: /a"},
      {"no_proxy with * among other entries",
       {{"http_proxy", "http://{proxy}"}, {"no_proxy", "example.org,*"}},
       "http://{origin}/a",
       "origin: /a"},
      {"no_proxy naming other hosts only",
       {{"http_proxy", "http://{proxy}"}, {"no_proxy", "127.0.0.3,.example.org"}},
       "http://{origin}/a",
       "proxy: http://{origin}/a"},
      {"127.0.0.1 never through a proxy",
       {{"http_proxy", "http://{proxy}"}, {"all_proxy", "http://{proxy}"}},
       "http://{loopback}/a",
       "loopback: /a"},
      {"localhost never through a proxy",
       {{"http_proxy", "http://{proxy}"}},
       "http://localhost:{loopback-port}/a",
       "loopback: /a"},
      {"a redirect to 127.0.0.1 leaves the proxy",
       {{"http_proxy", "http://{proxy}"}},
       "http://blog.example.invalid/hop",
       "loopback: /arrived"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProxyEnvironment environment;
    for (const auto& [name, value] : c.environment) environment.Set(name, Fill(value));
    const FetchResult result = FetchPageChecked(Fill(c.address));
    EXPECT_TRUE(result.complete) << result.reason;
    EXPECT_EQ(result.body, Fill(c.answer));
  }
}

TEST_F(ProxyTest, TheProxySeesExactlyTheRequestsItCarries) {
  environment_.Set("http_proxy", Fill("http://{proxy}"));
  ASSERT_EQ(FetchPageChecked(Fill("http://{loopback}/direct")).body, "loopback: /direct");
  EXPECT_TRUE(ProxySaw().empty());
  ASSERT_EQ(FetchBytes(Fill("http://{origin}/photo.jpg")),
            Fill("proxy: http://{origin}/photo.jpg"));
  EXPECT_EQ(ProxySaw(), std::vector<std::string>{Fill("GET http://{origin}/photo.jpg")});
}

// https goes through its own proxy as a tunnel; this proxy refuses the tunnel, and the failure is
// a failed transfer like any other.
TEST_F(ProxyTest, HttpsAddressesUseHttpsProxy) {
  environment_.Set("http_proxy", "http://127.0.0.1:1");
  environment_.Set("HTTPS_PROXY", Fill("http://{proxy}"));
  const FetchResult result = FetchPageChecked("https://photos.example.invalid/a.jpg");
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(ProxySaw(), std::vector<std::string>{"CONNECT photos.example.invalid:443"});
}

// The names libcurl alone would not match: these reach it in the form it matches.
TEST(ProxyRouteTest, NoProxyEntriesReachCurlInTheFormItMatches) {
  struct Case {
    const char* noProxy;
    const char* direct;
  };
  const Case cases[] = {
      {"", "localhost,127.0.0.1,::1"},
      {"*.example.org", "localhost,127.0.0.1,::1,.example.org"},
      {"example.org:8080,[fe80::1]:443,[::2]", "localhost,127.0.0.1,::1,example.org,fe80::1,::2"},
      {"fe80::/10, 10.0.0.0/8", "localhost,127.0.0.1,::1,fe80::/10,10.0.0.0/8"},
      {",, .,*.", "localhost,127.0.0.1,::1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.noProxy);
    const ProxyRoute route =
        RouteFor("http://a.example.org/", {"http://p:3128", "", "", c.noProxy});
    EXPECT_EQ(route.proxy, "http://p:3128");
    EXPECT_EQ(route.direct, c.direct);
  }
}

}  // namespace
