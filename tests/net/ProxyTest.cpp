// Requests follow the environment's proxy settings as curl reads them, and never send a loopback
// address through a proxy. Proxies of the test's own answer the absolute-form requests they
// receive and refuse every tunnel; servers on 127.0.0.1, 127.0.0.2 and ::1 answer direct
// requests. A name the proxy resolves (blog.example.invalid) fails when it is asked directly: the
// request was not sent through the proxy.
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
#include "support/WholeFetch.h"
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
    ASSERT_TRUE(tunnels_.Running());
    ASSERT_TRUE(loopback_.Running());
    if (!origin_.Running()) GTEST_SKIP() << "127.0.0.2 cannot be bound here";
    if (!ipv6_.Running()) GTEST_SKIP() << "::1 cannot be bound here";
    limits_.value.connectTimeoutMs = 5000;
  }

  // "{proxy}", "{tunnels}", "{origin}", "{ipv6}" and "{loopback}" become the servers'
  // host:port.
  std::string Fill(std::string s) const {
    const std::pair<std::string, std::string> names[] = {
        {"{proxy}", "127.0.0.1:" + std::to_string(proxy_.Port())},
        {"{tunnels}", "127.0.0.1:" + std::to_string(tunnels_.Port())},
        {"{origin}", "127.0.0.2:" + std::to_string(origin_.Port())},
        {"{ipv6}", "[::1]:" + std::to_string(ipv6_.Port())},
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
  std::vector<std::string> TunnelsSaw() {
    std::lock_guard lock(mutex_);
    return tunnelsSaw_;
  }
  void ClearSaw() {
    std::lock_guard lock(mutex_);
    proxySaw_.clear();
    tunnelsSaw_.clear();
  }

  ProxyEnvironment environment_;
  TestOverride<NetLimits> limits_;
  std::mutex mutex_;
  std::vector<std::string> proxySaw_;
  std::vector<std::string> tunnelsSaw_;
  // Answers with the request line it received; "/hop" sends the client on to 127.0.0.1,
  // "/secure" to an https address.
  Server proxy_{"127.0.0.1", [this](const httplib::Request& req, httplib::Response& res) {
                  {
                    std::lock_guard lock(mutex_);
                    proxySaw_.push_back(req.method + " " + req.target);
                  }
                  if (req.method == "CONNECT") {
                    res.status = 403;
                  } else if (req.path.ends_with("/hop")) {
                    res.set_redirect(Fill("http://{loopback}/arrived"));
                  } else if (req.path.ends_with("/secure")) {
                    res.set_redirect("https://photos.example.invalid/a.jpg");
                  } else {
                    res.set_content("proxy: " + req.target, "text/plain");
                  }
                }};
  // The https proxy: refuses every tunnel it is asked for.
  Server tunnels_{"127.0.0.1", [this](const httplib::Request& req, httplib::Response& res) {
                    {
                      std::lock_guard lock(mutex_);
                      tunnelsSaw_.push_back(req.method + " " + req.target);
                    }
                    res.status = 403;
                  }};
  Server origin_{"127.0.0.2", [](const httplib::Request& req, httplib::Response& res) {
                   res.set_content("origin: " + req.target, "text/plain");
                 }};
  Server loopback_{"127.0.0.1", [](const httplib::Request& req, httplib::Response& res) {
                     res.set_content("loopback: " + req.target, "text/plain");
                   }};
  Server ipv6_{"::1", [](const httplib::Request& req, httplib::Response& res) {
                 res.set_content("ipv6: " + req.target, "text/plain");
               }};
};

// What a request came to: an answer, or "direct" for a name only the proxy resolves, asked
// directly.
constexpr const char* kDirect = "direct";

TEST_F(ProxyTest, RequestsGoThroughTheProxyTheEnvironmentNamesUnlessNoProxyListsTheHost) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> environment;
    const char* address;
    const char* answer;  // what comes back, or kDirect
  };
  const Case cases[] = {
      {"no proxy set", {}, "http://blog.example.invalid/a", kDirect},
      {"http_proxy",
       {{"http_proxy", "http://{proxy}"}},
       "http://blog.example.invalid/list?uin=20001",
       "proxy: http://blog.example.invalid/list?uin=20001"},
      {"HTTP_PROXY in upper case, which curl alone ignores",
       {{"HTTP_PROXY", "http://{proxy}"}},
       "http://blog.example.invalid/a",
       "proxy: http://blog.example.invalid/a"},
      {"lower case before upper case",
       {{"http_proxy", "http://{proxy}"}, {"HTTP_PROXY", "http://127.0.0.1:1"}},
       "http://blog.example.invalid/a",
       "proxy: http://blog.example.invalid/a"},
      {"a proxy without scheme",
       {{"http_proxy", "{proxy}"}},
       "http://blog.example.invalid/a",
       "proxy: http://blog.example.invalid/a"},
      {"all_proxy where http_proxy is unset",
       {{"ALL_PROXY", "http://{proxy}"}},
       "http://blog.example.invalid/a",
       "proxy: http://blog.example.invalid/a"},
      {"https_proxy is not for http addresses",
       {{"https_proxy", "http://{proxy}"}},
       "http://blog.example.invalid/a",
       kDirect},
      {"no_proxy names the host",
       {{"http_proxy", "http://{proxy}"}, {"no_proxy", "blog.example.invalid"}},
       "http://blog.example.invalid/a",
       kDirect},
      {"NO_PROXY in upper case",
       {{"http_proxy", "http://{proxy}"}, {"NO_PROXY", "blog.example.invalid"}},
       "http://blog.example.invalid/a",
       kDirect},
      {"no_proxy with blanks and an entry with its port",
       {{"http_proxy", "http://{proxy}"}, {"no_proxy", " example.org  blog.example.invalid:81 "}},
       "http://blog.example.invalid/a",
       kDirect},
      {"no_proxy naming the domain as *.",
       {{"http_proxy", "http://{proxy}"}, {"no_proxy", "*.example.invalid"}},
       "http://blog.example.invalid/a",
       kDirect},
      {"no_proxy with * among other entries",
       {{"http_proxy", "http://{proxy}"}, {"no_proxy", "example.org,*"}},
       "http://blog.example.invalid/a",
       kDirect},
      {"no_proxy naming other hosts only",
       {{"http_proxy", "http://{proxy}"}, {"no_proxy", "127.0.0.3,.example.org"}},
       "http://blog.example.invalid/a",
       "proxy: http://blog.example.invalid/a"},
      {"127.0.0.1 never through a proxy",
       {{"http_proxy", "http://{proxy}"}, {"all_proxy", "http://{proxy}"}},
       "http://{loopback}/a",
       "loopback: /a"},
      {"localhost never through a proxy",
       {{"http_proxy", "http://{proxy}"}},
       "http://localhost:{loopback-port}/a",
       "loopback: /a"},
      {"nor any other address of 127.0.0.0/8",
       {{"http_proxy", "http://{proxy}"}},
       "http://{origin}/a",
       "origin: /a"},
      {"nor the IPv6 loopback", {{"http_proxy", "http://{proxy}"}}, "http://{ipv6}/a", "ipv6: /a"},
      {"nor 127.0.0.1 written as IPv6",
       {{"http_proxy", "http://{proxy}"}},
       "http://[::ffff:127.0.0.1]:{loopback-port}/a",
       "loopback: /a"},
      {"a redirect to 127.0.0.1 leaves the proxy",
       {{"http_proxy", "http://{proxy}"}},
       "http://blog.example.invalid/hop",
       "loopback: /arrived"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearSaw();
    ProxyEnvironment environment;
    for (const auto& [name, value] : c.environment) environment.Set(name, Fill(value));
    const Fetched result = FetchWhole(Fill(c.address));
    if (std::string(c.answer) == kDirect) {
      EXPECT_EQ(result.status, FetchStatus::HostNotFound) << result.reason;
      EXPECT_TRUE(ProxySaw().empty());
    } else {
      EXPECT_TRUE(result.complete) << result.reason;
      EXPECT_EQ(result.body, Fill(c.answer));
    }
    EXPECT_TRUE(TunnelsSaw().empty());
  }
}

TEST_F(ProxyTest, TheProxySeesExactlyTheRequestsItCarries) {
  environment_.Set("http_proxy", Fill("http://{proxy}"));
  ASSERT_EQ(FetchWhole(Fill("http://{loopback}/direct")).body, "loopback: /direct");
  ASSERT_EQ(FetchWhole(Fill("http://{origin}/direct")).body, "origin: /direct");
  EXPECT_TRUE(ProxySaw().empty());
  ASSERT_EQ(BodyBytes("http://photos.example.invalid/photo.jpg"),
            "proxy: http://photos.example.invalid/photo.jpg");
  EXPECT_EQ(ProxySaw(), std::vector<std::string>{"GET http://photos.example.invalid/photo.jpg"});
}

// Every address of a redirect gets the proxy of its own scheme, as curl's reading of the
// environment gives it: an http page that sends the client on to https leaves http_proxy for
// https_proxy, or for a direct connection when that is unset.
TEST_F(ProxyTest, RedirectToHttpsTakesTheProxyOfHttps) {
  struct Case {
    const char* what;
    const char* httpsProxy;  // empty: unset
    std::vector<std::string> tunnels;
  };
  const Case cases[] = {
      {"https_proxy set", "http://{tunnels}", {"CONNECT photos.example.invalid:443"}},
      {"https_proxy unset: a direct connection", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearSaw();
    ProxyEnvironment environment;
    environment.Set("http_proxy", Fill("http://{proxy}"));
    if (*c.httpsProxy) environment.Set("https_proxy", Fill(c.httpsProxy));
    const Fetched result = FetchWhole("http://blog.example.invalid/secure");
    EXPECT_FALSE(result.complete);
    if (c.tunnels.empty()) {
      EXPECT_EQ(result.status, FetchStatus::HostNotFound) << result.reason;
    }
    EXPECT_EQ(ProxySaw(), std::vector<std::string>{"GET http://blog.example.invalid/secure"});
    EXPECT_EQ(TunnelsSaw(), c.tunnels);
  }
}

// https goes through its own proxy as a tunnel; this proxy refuses the tunnel, and the failure is
// a failed transfer like any other.
TEST_F(ProxyTest, HttpsAddressesUseHttpsProxy) {
  environment_.Set("http_proxy", "http://127.0.0.1:1");
  environment_.Set("HTTPS_PROXY", Fill("http://{proxy}"));
  const Fetched result = FetchWhole("https://photos.example.invalid/a.jpg");
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(ProxySaw(), std::vector<std::string>{"CONNECT photos.example.invalid:443"});
}

// A proxy address curl cannot take apart (a character of the password that ends the user-info or
// the host, a mistyped scheme) is quoted whole in its error: the reason names the proxy without
// the user name and password.
TEST_F(ProxyTest, AProxysPasswordNeverReachesTheReason) {
  const char* proxies[] = {
      "http://alice:s3cr@t@proxy.corp:3128", "http://alice:s3cr#t@proxy.corp:3128",
      "http://alice:s3cr/t@proxy.corp:3128", "http://alice:s3cr?t@proxy.corp:3128",
      "http://alice:s3cr t@proxy.corp:3128", "htp://alice:s3crt@proxy.corp:3128",
      "alice:s3cr@t@proxy.corp:3128",
  };
  for (const char* proxy : proxies) {
    SCOPED_TRACE(proxy);
    ProxyEnvironment environment;
    environment.Set("http_proxy", proxy);
    const Fetched result = FetchWhole("http://blog.example.invalid/a");
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.reason.find("alice"), std::string::npos) << result.reason;
    EXPECT_EQ(result.reason.find("s3cr"), std::string::npos) << result.reason;
    EXPECT_NE(result.reason.find("proxy.corp"), std::string::npos) << result.reason;
  }
}

// The names libcurl alone would not match: these reach it in the form it matches.
TEST(ProxyRouteTest, NoProxyEntriesReachCurlInTheFormItMatches) {
  struct Case {
    const char* noProxy;
    const char* direct;
  };
  const Case cases[] = {
      {"", "localhost,127.0.0.0/8,::1"},
      {"*.example.org", "localhost,127.0.0.0/8,::1,.example.org"},
      {"example.org:8080,[fe80::1]:443,[::2]", "localhost,127.0.0.0/8,::1,example.org,fe80::1,::2"},
      {"fe80::/10, 10.0.0.0/8", "localhost,127.0.0.0/8,::1,fe80::/10,10.0.0.0/8"},
      {",, .,*.", "localhost,127.0.0.0/8,::1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.noProxy);
    const ProxyRoute route =
        RouteFor("http://a.example.org/", {"http://p:3128", "", "", c.noProxy});
    EXPECT_EQ(route.proxy, "http://p:3128");
    EXPECT_EQ(route.direct, c.direct);
  }
}

// The loopback hosts in every form an address may write them.
TEST(ProxyRouteTest, LoopbackHostsAreReachedDirectly) {
  struct Case {
    const char* address;
    bool direct;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8123/", true},
      {"http://127.0.0.2/", true},
      {"http://127.255.255.254/", true},
      {"http://127.1/", true},  // 127.0.0.1, as curl reads it
      {"http://localhost/", true},
      {"http://LocalHost./", true},
      {"http://a.localhost/", true},
      {"http://[::1]:8123/", true},
      {"http://[0:0:0:0:0:0:0:1]/", true},
      {"http://[::ffff:127.0.0.1]/", true},
      {"http://[::FFFF:127.3.2.1]:80/", true},
      {"http://[::ffff:7f00:1]/", true},
      {"http://128.0.0.1/", false},
      {"http://10.127.0.1/", false},
      {"http://[::2]/", false},
      {"http://[::ffff:10.0.0.1]/", false},
      {"http://[fe80::1]/", false},
      {"http://localhost.example.org/", false},
      {"http://b.qzone.qq.com/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(RouteFor(c.address, {"http://p:3128", "", "http://p:3128", ""}).proxy.empty(),
              c.direct);
  }
}

// A proxy address's user name and password never reach a reason, whatever curl quotes.
TEST(ProxyRouteTest, CredentialsAreLeftOutOfEveryText) {
  EXPECT_EQ(ProxyWithoutCredentials("http://alice:secret@proxy.corp:3128"),
            "http://proxy.corp:3128");
  EXPECT_EQ(ProxyWithoutCredentials("alice:p@ss@proxy.corp:3128"), "proxy.corp:3128");
  EXPECT_EQ(ProxyWithoutCredentials("http://proxy.corp:3128"), "http://proxy.corp:3128");
  struct Case {
    const char* proxy;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"http://alice:p@ss@proxy.corp:3128",
       "Unsupported proxy syntax in 'http://alice:p@ss@proxy.corp:3128'",
       "Unsupported proxy syntax in 'http://proxy.corp:3128'"},
      {"htp://alice:secret@proxy.corp:3128",
       "Unsupported proxy scheme for 'htp://alice:secret@proxy.corp:3128'",
       "Unsupported proxy scheme for 'htp://proxy.corp:3128'"},
      {"alice:p ss@proxy.corp:3128", "Unsupported proxy syntax in 'alice:p ss@proxy.corp:3128'",
       "Unsupported proxy syntax in 'proxy.corp:3128'"},
      // Not the address of the settings, but quoted as one.
      {"", "in 'socks9://bob:pw@proxy:1'", "in 'socks9://proxy:1'"},
      {"", "via http://bob:pw@proxy:1 failed", "via http://proxy:1 failed"},
      {"", "Failed to connect to proxy.corp port 3128",
       "Failed to connect to proxy.corp port 3128"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WithoutProxyCredentials(c.text, {c.proxy, "", "", ""}), c.expected);
  }
}

}  // namespace
