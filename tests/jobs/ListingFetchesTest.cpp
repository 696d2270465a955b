// The fetches of a listing: an answer may be only a few MiB (however much the service sends), and
// only a few answers are asked for ahead of the one taken, so a listing of any length holds only
// that many at once.
#include "jobs/ListingFetches.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/ServiceHosts.h"
#include "support/TestOverride.h"
#include "tools/SampleSpace.h"
#include "widgets/JobStatus.h"

namespace {

using namespace std::chrono_literals;

class ListingFetchesTest : public ::testing::Test {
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
  JobStatus job{nullptr, QStringLiteral("相册")};
};

// An answer that never ends is given up at the listing's cap, far below what a file may be.
TEST_F(ListingFetchesTest, AnswerIsCappedAtAFewMebibytes) {
  ASSERT_LE(Limits().maxListingBytes, 8u << 20);
  ASSERT_GT(Limits().maxBodyBytes, Limits().maxListingBytes);
  space.SetFault(PhotoList(0), sample::Fault::Huge);
  ListingFetches fetches(job);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(fetches.Fetch(space.Url(PhotoList(0))), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(fetches.Failed(), 1);
  EXPECT_EQ(fetches.FirstReason(),
            "文件过大（超过 " + std::to_string(Limits().maxListingBytes) + " 字节）");
  // The same answer whole, once it is of a listing's size.
  space.ClearFaults();
  EXPECT_NE(fetches.Fetch(space.Url(PhotoList(0))), "");
  EXPECT_EQ(fetches.Failed(), 1);
}

// While the first answer is still awaited (it stalls), only a few of the forty are asked for;
// every answer is still taken, in order.
TEST_F(ListingFetchesTest, OnlyAFewAnswersAreAskedForAheadOfTheOneTaken) {
  space.SetFault(PhotoList(0), sample::Fault::Stall);
  std::vector<Text> addresses;
  for (int a = 0; a < 40; ++a) addresses.push_back(space.Url(PhotoList(a)));
  ListingFetches fetches(job);
  std::vector<std::size_t> order;
  std::size_t askedWhileTheFirstStalled = 0;
  fetches.FetchInOrder(addresses, [&](std::size_t i, const Text& answer) {
    if (i == 0) askedWhileTheFirstStalled = space.RequestLog().size();
    EXPECT_EQ(answer.empty(), i == 0) << i;
    order.push_back(i);
  });
  EXPECT_GT(askedWhileTheFirstStalled, 1u);
  EXPECT_LE(askedWhileTheFirstStalled, static_cast<std::size_t>(2 * Limits().parallelRequests));
  ASSERT_EQ(order.size(), 40u);
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(fetches.Failed(), 1);
  EXPECT_EQ(space.RequestLog().size(), 40u);
}

}  // namespace
