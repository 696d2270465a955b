// The download engine against the sample space: retries, failures that keep an earlier file,
// throttling, the refusals, and the pool with its tally.
#include "net/Checksum.h"
#include "net/Download.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

#include "net/Engine.h"
#include "net/PageFetch.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/TestOverride.h"
#include "tools/SampleSpace.h"

// The tests' look inside the engine: a host gate's allowance and hold, an engine's gate.
struct EngineProbe {
  static int Allowed(const HostGate& gate, const std::string& host) { return gate.Allowed(host); }
  static std::chrono::steady_clock::time_point NotBefore(const HostGate& gate,
                                                         const std::string& host) {
    return gate.NotBefore(host);
  }
  static HostGate& Gate(Engine& engine) { return engine.Gate(); }
  // `leaving` runs in every request as it leaves the gate: its transfer is over, and what the
  // request makes of it is still to come.
  static void WhenLeaving(HostGate& gate, std::function<void()> leaving) {
    gate.WhenLeaving(std::move(leaving));
  }
};

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A port on 127.0.0.1 where nothing listens: connections to it are refused.
int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Limits().networkRetries = 2;
    Limits().backoff = 5ms;
    Limits().throttleRetries = 2;
    Limits().throttleWait = 20ms;
    Limits().maxThrottleWait = 3000ms;
    Limits().stallSeconds = 1;
    ASSERT_GT(space.Start(), 0);
    ASSERT_TRUE(tmp.isValid());
    folder = tmp.path().toStdString();  // an ASCII temporary folder
    const sample::Account* account = sample::FindAccount("20001");
    ASSERT_NE(account, nullptr);
    jpegPath = account->articles[0].pictures[0];
    gifPath = account->articles[0].pictures[1];
    ASSERT_TRUE(sample::FileBytes(gifPath)->starts_with("GIF"));
    ASSERT_FALSE(sample::FileBytes(jpegPath)->starts_with("GIF"));
  }
  void TearDown() override {}

  DownloadRequest Request(const std::string& path, const char* name = "file.jpg") const {
    DownloadRequest r;
    r.address = space.Url(path);
    r.target = Target(name);
    return r;
  }
  Text Target(const char* name) const { return folder + "\\" + ToGbk(name); }
  std::optional<Bytes> Read(const char* name) const { return files::ReadFile(Target(name)); }
  // Every entry of the folder: a temporary left behind shows here.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp.path().toStdString()))
      names.insert(e.path().filename().string());
    return names;
  }

  TestOverride<NetLimits> limits_;  // the test's own limits
  sample::SampleSpace space;
  QTemporaryDir tmp;
  Text folder;
  std::string jpegPath, gifPath;
};

TEST_F(DownloadTest, SavesTheWholeBodyAtTheTarget) {
  const DownloadOutcome out = DownloadFile(Request(jpegPath));
  EXPECT_EQ(out.status, DownloadStatus::Saved);
  EXPECT_TRUE(out.Ok());
  EXPECT_EQ(out.attempts, 1);
  EXPECT_EQ(out.httpStatus, 200);
  EXPECT_EQ(out.savedPath, Target("file.jpg"));
  EXPECT_EQ(Read("file.jpg"), sample::FileBytes(jpegPath));
  EXPECT_EQ(out.received, static_cast<long long>(sample::FileBytes(jpegPath)->size()));
  EXPECT_EQ(Entries(), std::set<std::string>{"file.jpg"});
  // Hashed while it streamed: the SHA-256 of the whole body.
  EXPECT_EQ(out.sha256, Sha256Hex(*sample::FileBytes(jpegPath)));
}

// A try cut halfway is hashed afresh on the next: the hash is of the body that was kept.
TEST_F(DownloadTest, HashIsOfTheBodyKeptNotOfTheCutTries) {
  space.SetFault(gifPath, sample::Fault::CutMidBody, 1);
  const DownloadOutcome out = DownloadFile(Request(gifPath, "file.GIF"));
  ASSERT_EQ(out.status, DownloadStatus::Saved) << out.reason;
  EXPECT_EQ(out.attempts, 2);
  EXPECT_EQ(out.sha256, Sha256Hex(*sample::FileBytes(gifPath)));
  EXPECT_EQ(DigestOfFile(Target("file.GIF"))->sha256, out.sha256);
  // A known value: sha256sum of the empty text.
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// Network-level failures are tried again; the file arrives whole in the end.
TEST_F(DownloadTest, CutOrStalledTransferIsTriedAgainAndSavedWhole) {
  struct Case {
    sample::Fault fault;
    int times;
  } cases[] = {
      {sample::Fault::CutMidBody, 1}, {sample::Fault::CutMidBody, 2}, {sample::Fault::Stall, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault) * 10 + c.times);
    space.ClearLog();
    space.SetFault(jpegPath, c.fault, c.times);
    files::DeleteFile(Target("file.jpg"));
    const DownloadOutcome out = DownloadFile(Request(jpegPath));
    EXPECT_EQ(out.status, DownloadStatus::Saved) << out.reason;
    EXPECT_EQ(out.attempts, c.times + 1);
    EXPECT_EQ(space.CountRequests(jpegPath), static_cast<std::size_t>(c.times + 1));
    EXPECT_EQ(Read("file.jpg"), sample::FileBytes(jpegPath));
    EXPECT_EQ(Entries(), std::set<std::string>{"file.jpg"});
  }
}

// Whatever goes wrong, an earlier good file stays as it was and no temporary is left.
TEST_F(DownloadTest, FailureKeepsTheEarlierFile) {
  const Bytes earlier = "an earlier good file";
  const int tries = 1 + Limits().networkRetries;
  struct Case {
    const char* name;
    std::string path;
    sample::Fault fault;
    DownloadStatus status;
    int attempts;
    std::string reason;
    long long maxBytes = 0;
  } cases[] = {
      {"404 is not tried again", jpegPath, sample::Fault::NotFound404, DownloadStatus::HttpError, 1,
       "HTTP 404"},
      {"missing file", "/pic/none.jpg", sample::Fault::None, DownloadStatus::HttpError, 1,
       "HTTP 404"},
      {"cut on every try", jpegPath, sample::Fault::CutMidBody, DownloadStatus::Cut, tries,
       "传输中断（收到 " + std::to_string(sample::FileBytes(jpegPath)->size() / 2) + " / " +
           std::to_string(sample::FileBytes(jpegPath)->size()) + " 字节）"},
      {"stalls on every try", jpegPath, sample::Fault::Stall, DownloadStatus::Stalled, tries,
       "传输停滞（1 秒没有收到数据）"},
      {"too large is not tried again", jpegPath, sample::Fault::None, DownloadStatus::TooLarge, 1,
       "文件过大（超过 100 字节）", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(files::WriteFile(Target("file.jpg"), earlier));
    space.ClearFaults();
    space.ClearLog();
    if (c.fault != sample::Fault::None) space.SetFault(c.path, c.fault);
    DownloadRequest request = Request(c.path);
    request.maxBytes = c.maxBytes;
    const DownloadOutcome out = DownloadFile(request);
    EXPECT_EQ(out.status, c.status);
    EXPECT_FALSE(out.Ok());
    EXPECT_EQ(out.reason, c.reason);
    EXPECT_EQ(out.attempts, c.attempts);
    EXPECT_EQ(space.CountRequests(c.path), static_cast<std::size_t>(c.attempts));
    EXPECT_EQ(Read("file.jpg"), earlier);
    EXPECT_EQ(Entries(), std::set<std::string>{"file.jpg"});
  }
}

// An answer without a body is no file: nothing is put at the target, and it is not asked again.
TEST_F(DownloadTest, EmptyAnswerKeepsNothing) {
  httplib::Server server;
  int hits = 0;
  server.Get("/empty.jpg", [&hits](const httplib::Request&, httplib::Response& res) {
    ++hits;
    res.set_content("", "image/jpeg");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();
  ASSERT_TRUE(files::WriteFile(Target("file.jpg"), "earlier"));
  DownloadRequest r;
  r.address = "http://127.0.0.1:" + std::to_string(port) + "/empty.jpg";
  r.target = Target("file.jpg");
  const DownloadOutcome out = DownloadFile(r);
  CloseIdleConnections();  // the server waits for idle connections to close
  server.stop();
  serving.join();
  EXPECT_EQ(out.status, DownloadStatus::Empty);
  EXPECT_EQ(out.reason, "服务器没有返回任何数据");
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(Read("file.jpg"), "earlier");
  EXPECT_EQ(Entries(), std::set<std::string>{"file.jpg"});
}

TEST_F(DownloadTest, RefusedConnectionIsTriedAgainThenReported) {
  DownloadRequest r;
  r.address = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x.jpg";
  r.target = Target("file.jpg");
  const DownloadOutcome out = DownloadFile(r);
  EXPECT_EQ(out.status, DownloadStatus::ConnectFailed);
  EXPECT_EQ(out.attempts, 1 + Limits().networkRetries);
  EXPECT_TRUE(out.reason.starts_with("连接失败")) << out.reason;
  EXPECT_TRUE(Entries().empty());
}

// 429 and 503 wait (Retry-After when given) and slow the host down.
TEST_F(DownloadTest, ThrottledAnswerIsWaitedForAndSlowsTheHost) {
  struct Case {
    sample::Fault fault;
    int retryAfter;
    std::chrono::milliseconds atLeast;
  } cases[] = {
      {sample::Fault::TooManyRequests, 1, 1000ms},  // Retry-After: 1
      {sample::Fault::Unavailable, -1, 20ms},       // none: the policy's wait
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retryAfter);
    space.ClearLog();
    space.SetRetryAfter(c.retryAfter);
    space.SetFault(jpegPath, c.fault, 1);
    HostGate gate(6);
    const auto start = std::chrono::steady_clock::now();
    const DownloadOutcome out = DownloadFile(Request(jpegPath), &gate);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(out.status, DownloadStatus::Saved) << out.reason;
    EXPECT_EQ(out.attempts, 2);
    EXPECT_EQ(space.CountRequests(jpegPath), 2u);
    EXPECT_GE(took, c.atLeast);
    EXPECT_EQ(EngineProbe::Allowed(gate, HostOf(space.BaseUrl() + "/")), 3);
    EXPECT_EQ(Read("file.jpg"), sample::FileBytes(jpegPath));
  }
}

TEST_F(DownloadTest, ThrottledOnEveryTryIsReportedAndTheHostDropsToOne) {
  space.SetRetryAfter(3600);  // capped by the policy
  Limits().maxThrottleWait = 30ms;
  space.SetFault(jpegPath, sample::Fault::TooManyRequests);
  ASSERT_TRUE(files::WriteFile(Target("file.jpg"), "earlier"));
  HostGate gate(6);
  const DownloadOutcome out = DownloadFile(Request(jpegPath), &gate);
  EXPECT_EQ(out.status, DownloadStatus::Throttled);
  EXPECT_EQ(out.httpStatus, 429);
  EXPECT_EQ(out.attempts, 1 + Limits().throttleRetries);
  EXPECT_EQ(out.reason, "服务器拒绝了过多的请求（HTTP 429）");
  EXPECT_EQ(EngineProbe::Allowed(gate, HostOf(space.BaseUrl() + "/")), 1);
  EXPECT_EQ(Read("file.jpg"), "earlier");
}

// However many good answers come, a host is never let more requests at once than the pool's size:
// after a slow-down it grows back to the limit and no further.
TEST(HostGateTest, AllowanceNeverGrowsPastTheParallelLimit) {
  HostGate gate(3);
  const std::string host = "example.com:80";
  ASSERT_TRUE(gate.Enter(host));
  gate.Leave(host, true, 0ms);
  EXPECT_EQ(EngineProbe::Allowed(gate, host), 1);
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(gate.Enter(host));
    gate.Leave(host, false, 0ms);
  }
  EXPECT_EQ(EngineProbe::Allowed(gate, host), 3);
  // Three at once, and a fourth waits for one of them.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(gate.Enter(host));
  auto fourth = std::async(std::launch::async, [&] { return gate.Enter(host); });
  EXPECT_EQ(fourth.wait_for(200ms), std::future_status::timeout);
  gate.Leave(host, false, 0ms);
  EXPECT_TRUE(fourth.get());
  for (int i = 0; i < 3; ++i) gate.Leave(host, false, 0ms);
}

TEST(HostGateTest, HalvesOnThrottlingAndGrowsBackAfterGoodAnswers) {
  HostGate gate(6);
  const std::string host = "example.com:80";
  EXPECT_EQ(EngineProbe::Allowed(gate, host), 6);
  gate.Enter(host);
  gate.Leave(host, true, 0ms);
  EXPECT_EQ(EngineProbe::Allowed(gate, host), 3);
  EXPECT_EQ(EngineProbe::Allowed(gate, "other.com:80"), 6);  // per host
  for (int i = 0; i < 8; ++i) {
    gate.Enter(host);
    gate.Leave(host, false, 0ms);
  }
  EXPECT_EQ(EngineProbe::Allowed(gate, host), 4);
  const auto before = std::chrono::steady_clock::now();
  gate.Enter(host);
  gate.Leave(host, true, 50ms);
  EXPECT_GE(EngineProbe::NotBefore(gate, host), before + 50ms);
  gate.Enter(host);  // waits for that time
  EXPECT_GE(std::chrono::steady_clock::now(), before + 50ms);
  gate.Leave(host, false, 0ms);
}

TEST_F(DownloadTest, ExistingFileIsKeptWithoutARequest) {
  ASSERT_TRUE(files::WriteFile(Target("file.jpg"), "already here"));
  DownloadRequest r = Request(jpegPath);
  r.keepExisting = true;
  const DownloadOutcome kept = DownloadFile(r);
  EXPECT_EQ(kept.status, DownloadStatus::AlreadyThere);
  EXPECT_TRUE(kept.Ok());
  EXPECT_EQ(kept.attempts, 0);
  EXPECT_EQ(kept.savedPath, Target("file.jpg"));
  EXPECT_EQ(Read("file.jpg"), "already here");
  EXPECT_TRUE(space.RequestLog().empty());

  r.target = Target("new.jpg");
  EXPECT_EQ(DownloadFile(r).status, DownloadStatus::Saved);
  EXPECT_EQ(Read("new.jpg"), sample::FileBytes(jpegPath));
  // A folder under that name is no file: it is asked for, and cannot be put in place.
  ASSERT_TRUE(files::CreateFolder(Target("folder.jpg")));
  r.target = Target("folder.jpg");
  EXPECT_EQ(DownloadFile(r).status, DownloadStatus::WriteFailed);
  EXPECT_EQ(space.CountRequests(jpegPath), 2u);
}

TEST_F(DownloadTest, ChosenTargetFollowsTheFirstBytes) {
  auto choose = [this](std::string_view head) {
    return head.starts_with("GIF") ? Target("p.GIF") : Target("p.jpg");
  };
  for (const std::string& path : {gifPath, jpegPath}) {
    DownloadRequest r = Request(path, "p.jpg");
    r.chooseTarget = choose;
    const DownloadOutcome out = DownloadFile(r);
    EXPECT_EQ(out.status, DownloadStatus::Saved);
    EXPECT_EQ(out.head, sample::FileBytes(path)->substr(0, 16));
  }
  EXPECT_EQ(Read("p.GIF"), sample::FileBytes(gifPath));
  EXPECT_EQ(Read("p.jpg"), sample::FileBytes(jpegPath));

  // No name for it: nothing is kept.
  DownloadRequest r = Request(gifPath, "q.jpg");
  r.chooseTarget = [](std::string_view) { return Text(); };
  const DownloadOutcome out = DownloadFile(r);
  EXPECT_EQ(out.status, DownloadStatus::WriteFailed);
  EXPECT_EQ(Entries(), (std::set<std::string>{"p.GIF", "p.jpg"}));
}

TEST_F(DownloadTest, RefusedAddressOrPathMakesNoRequest) {
  struct Case {
    std::string address;
    Text target;
    DownloadStatus status;
  } cases[] = {
      {"", Target("a.jpg"), DownloadStatus::RefusedAddress},
      {"127.0.0.1:" + std::to_string(space.Port()) + jpegPath, Target("a.jpg"),
       DownloadStatus::RefusedAddress},
      {"ftp://127.0.0.1:" + std::to_string(space.Port()) + jpegPath, Target("a.jpg"),
       DownloadStatus::RefusedAddress},
      {space.Url(jpegPath), "", DownloadStatus::RefusedPath},
      {space.Url(jpegPath), folder + "\\a\x81", DownloadStatus::RefusedPath},  // not GBK
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    DownloadRequest r;
    r.address = c.address;
    r.target = c.target;
    const DownloadOutcome out = DownloadFile(r);
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(out.attempts, 0);
    EXPECT_FALSE(out.reason.empty());
  }
  EXPECT_TRUE(space.RequestLog().empty());
  EXPECT_TRUE(Entries().empty());
}

// Bytes that cannot stand in a request line are escaped as a blank is; the file still comes.
TEST_F(DownloadTest, ControlBytesInTheAddressAreEscaped) {
  DownloadRequest r = Request(jpegPath);
  r.address +=
      "?k=1\n\r\t \x7F\x01"
      "end";
  EXPECT_EQ(DownloadFile(r).status, DownloadStatus::Saved);
  EXPECT_EQ(space.RequestLog(), std::vector<std::string>{jpegPath + "?k=1%0A%0D%09%20%7F%01end"});
  // The page fetch escapes the same way.
  space.ClearLog();
  DownloadFile(PageRequest(r.address));
  EXPECT_EQ(space.RequestLog(), std::vector<std::string>{jpegPath + "?k=1%0A%0D%09%20%7F%01end"});
}

TEST_F(DownloadTest, WriteFailureGivesTheSystemsReasonAndIsNotTriedAgain) {
  DownloadRequest r = Request(jpegPath);
  r.target = folder + "\\missing\\file.jpg";
  const DownloadOutcome out = DownloadFile(r);
  EXPECT_EQ(out.status, DownloadStatus::WriteFailed);
  EXPECT_EQ(out.reason, "无法写入文件（" + std::generic_category().message(ENOENT) + "）");
  EXPECT_EQ(out.attempts, 1);
  EXPECT_EQ(space.CountRequests(jpegPath), 1u);
}

// The engine runs the downloads, the wait hands back every outcome in order and tallies them.
TEST_F(DownloadTest, EngineDownloadsAndTalliesInOrder) {
  space.SetFault("/pic/none", sample::Fault::NotFound404);
  Engine engine;
  std::vector<DownloadFuture> futures;
  const std::vector<std::string> paths = {jpegPath, "/pic/none1.jpg", gifPath, "/pic/none2.jpg",
                                          jpegPath};
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string name = "f" + std::to_string(i);
    futures.push_back(engine.Submit(Request(paths[i], name.c_str())));
  }
  DownloadFuture page = engine.Submit(PageRequest(space.Url(gifPath)));
  DownloadFuture failed =
      engine.Submit(PageRequest("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"));

  DownloadTally tally;
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < futures.size(); ++i) {
    const DownloadOutcome& out = futures[i].result();
    tally.Add(out);
    order.push_back(i);
    EXPECT_EQ(out.Ok(), paths[i].find("none") == std::string::npos) << i;
  }
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(tally.Saved(), 3);
  EXPECT_EQ(tally.Failed(), 2);
  EXPECT_EQ(tally.MostCommonReason(), "HTTP 404");
  page.waitForFinished();
  failed.waitForFinished();
  // A page's text: up to its first zero byte; nothing when it failed.
  EXPECT_EQ(PageTextOf(page.result()), TextFromBytes(*sample::FileBytes(gifPath)));
  EXPECT_EQ(page.result().body, *sample::FileBytes(gifPath));
  EXPECT_EQ(PageTextOf(failed.result()), "");
  EXPECT_EQ(failed.result().status, DownloadStatus::ConnectFailed);
  EXPECT_EQ(EngineProbe::Allowed(EngineProbe::Gate(engine), HostOf(space.BaseUrl() + "/")),
            Limits().parallelRequests);
}

// A stop raised before the wait ends it at once; one raised during it wakes it; without a stop
// the wait takes its time. Its wakes run once, at the stop or at once when it came already.
TEST(StopSignalTest, WaitEndsAtOnceForAStopRaisedBeforeOrDuring) {
  {
    StopSignal stop;
    stop.Stop();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(stop.WaitFor(10s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  }
  {
    StopSignal stop;
    std::thread stopper([&] {
      std::this_thread::sleep_for(50ms);
      stop.Stop();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(stop.WaitFor(10s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    stopper.join();
  }
  {
    StopSignal stop;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(stop.WaitFor(30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
  }
  {
    StopSignal stop;
    int woken = 0, gone = 0;
    {
      const StopSignal::StopWake wake(&stop, [&] { ++woken; });
      const StopSignal::StopWake removed(&stop, [&] { ++gone; });
      (void)removed;
    }
    const StopSignal::StopWake kept(&stop, [&] { ++woken; });
    stop.Stop();
    stop.Stop();
    const StopSignal::StopWake late(&stop, [&] { ++woken; });
    EXPECT_EQ(woken, 2);  // the one kept at the stop, the late one at once
    EXPECT_EQ(gone, 0);
  }
}

// The digest of what was added so far may be asked for more than once, and more added after.
TEST(Sha256Test, DigestAskedTwiceIsTheSameAndMoreMayFollow) {
  Sha256 hash;
  hash.Add("ab");
  hash.Add("c");
  const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  EXPECT_EQ(hash.Hex(), abc);
  EXPECT_EQ(hash.Hex(), abc);
  hash.Add("def");
  EXPECT_EQ(hash.Hex(), Sha256Hex("abcdef"));
}

TEST(DownloadTallyTest, MostCommonReasonFirstMetOnATie) {
  DownloadTally tally;
  EXPECT_EQ(tally.MostCommonReason(), "");
  auto outcome = [](DownloadStatus s, const char* reason) {
    DownloadOutcome o;
    o.status = s;
    o.reason = reason;
    return o;
  };
  tally.Add(outcome(DownloadStatus::Saved, ""));
  tally.Add(outcome(DownloadStatus::AlreadyThere, ""));
  tally.Add(outcome(DownloadStatus::Cut, "b"));
  tally.Add(outcome(DownloadStatus::HttpError, "a"));
  EXPECT_EQ(tally.MostCommonReason(), "b");
  tally.Add(outcome(DownloadStatus::HttpError, "a"));
  EXPECT_EQ(tally.MostCommonReason(), "a");
  EXPECT_EQ(tally.Saved(), 1);
  EXPECT_EQ(tally.AlreadyThere(), 1);
  EXPECT_EQ(tally.Failed(), 3);
}

}  // namespace

namespace {

// The waits between tries grow: the back-off doubles after each network failure.
TEST_F(DownloadTest, BackOffDoublesBetweenRetries) {
  Limits().networkRetries = 3;
  Limits().backoff = 80ms;
  space.SetFault(jpegPath, sample::Fault::CutMidBody, 3);
  const DownloadOutcome out = DownloadFile(Request(jpegPath));
  EXPECT_EQ(out.status, DownloadStatus::Saved) << out.reason;
  const auto times = space.RequestTimes(jpegPath);
  ASSERT_EQ(times.size(), 4u);
  for (std::size_t i = 1; i < times.size(); ++i) {
    const auto expected = 80ms * (1 << (i - 1));  // 80, 160, 320 ms
    EXPECT_GE(times[i] - times[i - 1], expected - 5ms) << "wait before try " << i + 1;
  }
}

// A page answered "503, come back in a second" is asked again after that second, and its host is
// held back for every request of the engine meanwhile, pictures and pages alike.
TEST_F(DownloadTest, UnavailablePageWithRetryAfterHoldsItsHostBack) {
  Engine engine;
  space.SetRetryAfter(1);
  const std::string page = "/cgi-bin/blognew/blog_output_data?uin=20001&blogid=20001001";
  space.SetFault(page, sample::Fault::Unavailable, 1);
  DownloadFuture asked = engine.Submit(PageRequest(space.Url(page)));
  // Once the refusal has come, another request to the host waits for its time too.
  for (int i = 0; i < 2000 && space.CountRequests(page) == 0; ++i) std::this_thread::sleep_for(1ms);
  for (int i = 0; i < 2000 && EngineProbe::NotBefore(EngineProbe::Gate(engine),
                                                     HostOf(space.BaseUrl() + "/")) ==
                                  std::chrono::steady_clock::time_point{};
       ++i)
    std::this_thread::sleep_for(1ms);
  DownloadFuture other = engine.Submit(Request(jpegPath));
  asked.waitForFinished();
  other.waitForFinished();

  const DownloadOutcome answer = asked.result();
  EXPECT_EQ(answer.status, DownloadStatus::Fetched) << answer.reason;
  EXPECT_EQ(answer.attempts, 2);
  EXPECT_EQ(TextFromBytes(answer.body).find("未找到"), std::string::npos);
  const auto pageTimes = space.RequestTimes(page);
  ASSERT_EQ(pageTimes.size(), 2u);
  EXPECT_GE(pageTimes[1] - pageTimes[0], 950ms);
  const auto pictureTimes = space.RequestTimes(jpegPath);
  ASSERT_EQ(pictureTimes.size(), 1u);
  EXPECT_GE(pictureTimes[0] - pageTimes[0], 950ms) << "the host was asked again too early";
  EXPECT_EQ(EngineProbe::Allowed(EngineProbe::Gate(engine), HostOf(space.BaseUrl() + "/")),
            Limits().parallelRequests / 2);
}

// A stop ends a request at every stage: before it starts, while it waits for its host, during
// the transfer (within a second) and during the wait before a retry; nothing is kept.
TEST_F(DownloadTest, StopEndsTheRequestAtEveryStage) {
  {
    SCOPED_TRACE("before it starts");
    StopSignal stop;
    stop.Stop();
    const DownloadOutcome out = DownloadFile(Request(jpegPath), nullptr, &stop);
    EXPECT_EQ(out.status, DownloadStatus::Stopped);
    EXPECT_EQ(space.CountRequests(jpegPath), 0u);
  }
  {
    SCOPED_TRACE("during a stalled transfer");
    Limits().stallSeconds = 30;
    space.SetFault(jpegPath, sample::Fault::Stall, 1);
    auto stop = std::make_shared<StopSignal>();
    Engine engine;
    DownloadFuture running = engine.Submit(Request(jpegPath), stop);
    for (int i = 0; i < 2000 && space.CountRequests(jpegPath) == 0; ++i)
      std::this_thread::sleep_for(1ms);
    const auto stopped = std::chrono::steady_clock::now();
    stop->Stop();
    running.waitForFinished();
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 1500ms);
    EXPECT_EQ(running.result().status, DownloadStatus::Stopped);
    EXPECT_EQ(Entries(), std::set<std::string>{}) << "the temporary file is gone";
  }
  {
    SCOPED_TRACE("in the wait before a retry");
    space.ClearLog();
    Limits().backoff = 10s;
    space.SetFault(jpegPath, sample::Fault::CutMidBody, 1);
    auto stop = std::make_shared<StopSignal>();
    Engine engine;
    DownloadFuture running = engine.Submit(Request(jpegPath), stop);
    for (int i = 0; i < 2000 && space.CountRequests(jpegPath) == 0; ++i)
      std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(50ms);  // into the wait
    const auto stopped = std::chrono::steady_clock::now();
    stop->Stop();
    running.waitForFinished();
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 1s);
    EXPECT_EQ(running.result().status, DownloadStatus::Stopped);
    EXPECT_EQ(space.CountRequests(jpegPath), 1u) << "no try after the stop";
  }
}

// A request held back by a long Retry-After ends with its job's stop, at once and without ever
// being sent.
TEST_F(DownloadTest, StopEndsTheWaitForAThrottledHostAtOnce) {
  Limits().throttleRetries = 0;
  Limits().maxThrottleWait = 600s;
  space.SetRetryAfter(30);
  space.SetFault(jpegPath, sample::Fault::TooManyRequests, 1);
  Engine engine;
  auto stop = std::make_shared<StopSignal>();
  ASSERT_EQ(engine.Submit(Request(jpegPath, "first.jpg"), stop).result().status,
            DownloadStatus::Throttled);
  space.ClearLog();
  DownloadFuture held = engine.Submit(Request(jpegPath, "held.jpg"), stop);
  // Nothing ends the wait but the stop: the host is held for half a minute.
  std::this_thread::sleep_for(100ms);
  ASSERT_FALSE(held.isFinished()) << static_cast<int>(held.result().status);
  const auto stopped = std::chrono::steady_clock::now();
  stop->Stop();
  held.waitForFinished();
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, 1s);
  EXPECT_EQ(held.result().status, DownloadStatus::Stopped);
  EXPECT_EQ(held.result().attempts, 0);
  EXPECT_TRUE(space.RequestLog().empty()) << "sent after the stop";
  EXPECT_EQ(Entries(), std::set<std::string>{});
}

// A transfer whose last byte came before the stop is whole: it is put in place, hashed and counted
// as saved, not as stopped.
TEST_F(DownloadTest, TransferWholeBeforeTheStopIsSavedAndCounted) {
  auto stop = std::make_shared<StopSignal>();
  Engine engine;
  // The stop comes right after the transfer has ended.
  EngineProbe::WhenLeaving(EngineProbe::Gate(engine), [stop] { stop->Stop(); });
  std::vector<DownloadFuture> futures{engine.Submit(Request(jpegPath), stop)};
  DownloadTally tally;
  tally.Add(futures[0].result());
  ASSERT_TRUE(stop->Stopped());
  const DownloadOutcome& out = futures[0].result();
  EXPECT_EQ(out.status, DownloadStatus::Saved) << out.reason;
  EXPECT_EQ(out.savedPath, Target("file.jpg"));
  EXPECT_EQ(out.sha256, Sha256Hex(*sample::FileBytes(jpegPath)));
  EXPECT_EQ(Read("file.jpg"), sample::FileBytes(jpegPath));
  EXPECT_EQ(Entries(), std::set<std::string>{"file.jpg"});
  EXPECT_EQ(tally.Saved(), 1);
  EXPECT_EQ(tally.Stopped(), 0);
}

// An answer that sends a byte now and then is never silent for the stall limit, yet would never
// end: below the floor on the rate it is given up as a stall, pages and files alike.
TEST_F(DownloadTest, TricklingAnswerIsGivenUpAsAStall) {
  Limits().networkRetries = 0;
  Limits().stallSeconds = 1;  // the trickle is never silent that long
  Limits().lowSpeedBytesPerSecond = 100;
  Limits().lowSpeedSeconds = 2;
  const std::string page = "/cgi-bin/blognew/blog_output_data?uin=20001&blogid=20001001";
  space.SetFault(jpegPath, sample::Fault::Trickle);
  space.SetFault(page, sample::Fault::Trickle);
  for (const DownloadRequest& request : {Request(jpegPath), PageRequest(space.Url(page))}) {
    SCOPED_TRACE(request.address);
    const auto start = std::chrono::steady_clock::now();
    const DownloadOutcome out = DownloadFile(request);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(out.status, DownloadStatus::Stalled);
    EXPECT_EQ(out.reason, "传输过慢（2 秒内平均每秒不到 100 字节）");
    EXPECT_GT(out.received, 0);
  }
  EXPECT_EQ(Entries(), std::set<std::string>{});
}

// The engine's end stops what it still runs, streams included: the program does not wait for a
// long transfer to end.
TEST_F(DownloadTest, EngineEndsWithoutWaitingForItsTransfers) {
  space.SetBytesPerSecond(5000);  // the video takes ten seconds
  const std::string large = "/video/20001/20001003_0.flv";
  std::vector<DownloadFuture> running;
  const auto ended = [&] {
    Engine engine;
    running.push_back(engine.Stream(Request(large, "stream.bin")));
    running.push_back(engine.Submit(Request(large, "file.bin"), std::make_shared<StopSignal>()));
    for (int i = 0; i < 2000 && space.CountRequests(large) < 2; ++i)
      std::this_thread::sleep_for(1ms);
    return std::chrono::steady_clock::now();
  }();
  EXPECT_LT(std::chrono::steady_clock::now() - ended, 2s);
  for (DownloadFuture& f : running) EXPECT_EQ(f.result().status, DownloadStatus::Stopped);
  EXPECT_EQ(Entries(), std::set<std::string>{}) << "no partial file";
}

// Connections stay open between requests to the same host, and closing them makes the next
// request open a new one.
TEST_F(DownloadTest, ConnectionsAreReusedUntilClosed) {
  CloseIdleConnections();
  space.ClearLog();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(DownloadFile(Request(jpegPath, ("f" + std::to_string(i)).c_str())).status,
              DownloadStatus::Saved);
  EXPECT_EQ(space.Connections(), 1u);
  CloseIdleConnections();
  EXPECT_EQ(DownloadFile(Request(jpegPath, "again")).status, DownloadStatus::Saved);
  EXPECT_EQ(space.Connections(), 2u);
}

}  // namespace
