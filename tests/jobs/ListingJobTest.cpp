// The fetches of a listing: an answer may be only a few MiB (however much the service sends), and
// only a few answers are asked for ahead of the one taken, so a listing of any length holds only
// that many at once.
#include "jobs/ListingJob.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/ServiceHosts.h"
#include "support/TestOverride.h"
#include "tools/SampleSpace.h"

namespace {

using namespace std::chrono_literals;

// A listing whose work is the test's own, with the fetches it shares with every listing.
class ProbeListing : public ListingJob {
 public:
  explicit ProbeListing(std::function<void(ProbeListing&)> work)
      : ListingJob(QStringLiteral("相册"), QStringLiteral("相片列表"), QStringLiteral("张相片")),
        work_(std::move(work)) {}

  using ListingJob::Failed;
  using ListingJob::Fetch;
  using ListingJob::FetchInOrder;
  using ListingJob::FirstFailure;

  // Runs the work on the job's thread and returns once it has ended.
  void RunToEnd() {
    QEventLoop loop;
    QObject::connect(this, &Job::Ended, &loop, &QEventLoop::quit);
    Start();
    loop.exec();
  }

 protected:
  void Work() override { work_(*this); }

 private:
  std::function<void(ProbeListing&)> work_;
};

class ListingJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Limits().networkRetries = 0;
    Limits().stallSeconds = 1;
    ASSERT_GT(space.Start(), 0);
  }

  // The photo list of album a of account 20500 (forty albums).
  std::string PhotoList(int a) const {
    const sample::Account* account = sample::FindAccount("20500");
    return "/fcgi-bin/fcg_list_photo?uin=20500&albumid=" + account->albums.at(a).id;
  }

  TestOverride<NetLimits> limits_;
  sample::SampleSpace space;
};

// An answer that never ends is given up at the listing's cap, far below what a file may be.
TEST_F(ListingJobTest, AnswerIsCappedAtAFewMebibytes) {
  ASSERT_LE(Limits().maxListingBytes, 8u << 20);
  ASSERT_GT(Limits().maxBodyBytes, Limits().maxListingBytes);
  space.SetFault(PhotoList(0), sample::Fault::Huge);
  Text capped = "unset", whole;
  std::chrono::steady_clock::duration took{};
  int failedAfterFirst = -1;
  ProbeListing job([&](ProbeListing& j) {
    const auto start = std::chrono::steady_clock::now();
    capped = j.Fetch(space.Url(PhotoList(0)));
    took = std::chrono::steady_clock::now() - start;
    failedAfterFirst = j.Failed();
    // The same answer whole, once it is of a listing's size.
    space.ClearFaults();
    whole = j.Fetch(space.Url(PhotoList(0)));
  });
  job.RunToEnd();
  EXPECT_EQ(capped, "");
  EXPECT_LT(took, 10s);
  EXPECT_EQ(failedAfterFirst, 1);
  EXPECT_EQ(job.FirstFailure(),
            "文件过大（超过 " + std::to_string(Limits().maxListingBytes) + " 字节）");
  EXPECT_NE(whole, "");
  EXPECT_EQ(job.Failed(), 1);
}

// While the first answer is still awaited (it stalls), only a few of the forty are asked for;
// every answer is still taken, in order.
TEST_F(ListingJobTest, OnlyAFewAnswersAreAskedForAheadOfTheOneTaken) {
  space.SetFault(PhotoList(0), sample::Fault::Stall);
  std::vector<Text> addresses;
  for (int a = 0; a < 40; ++a) addresses.push_back(space.Url(PhotoList(a)));
  std::vector<std::size_t> order;
  std::vector<bool> empty;
  std::size_t askedWhileTheFirstStalled = 0;
  ProbeListing job([&](ProbeListing& j) {
    j.FetchInOrder(addresses, [&](std::size_t i, const Text& answer) {
      if (i == 0) askedWhileTheFirstStalled = space.RequestLog().size();
      empty.push_back(answer.empty());
      order.push_back(i);
    });
  });
  job.RunToEnd();
  EXPECT_GT(askedWhileTheFirstStalled, 1u);
  EXPECT_LE(askedWhileTheFirstStalled, static_cast<std::size_t>(2 * Limits().parallelRequests));
  ASSERT_EQ(order.size(), 40u);
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(order[i], i);
    EXPECT_EQ(empty[i], i == 0) << i;
  }
  EXPECT_EQ(job.Failed(), 1);
  EXPECT_EQ(space.RequestLog().size(), 40u);
}

}  // namespace
