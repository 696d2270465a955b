// A 200 MiB body goes straight to disk: the process's peak memory grows far less than that.
#include <sys/resource.h>

#include <QTemporaryDir>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "net/Download.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "tools/SampleSpace.h"

namespace {

long PeakKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // KiB on Linux
}

TEST(LargeDownloadTest, TwoHundredMebibytesStreamWithFlatMemory) {
  constexpr long long kSize = 200LL << 20;
  constexpr long kCapKilobytes = 64 << 10;
  sample::SampleSpace space;
  ASSERT_GT(space.Start(), 0);
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const Text folder = ToGbk(tmp.path().toStdString());

  // A small one first, so that start-up costs are in the baseline.
  DownloadRequest warm;
  warm.address = space.Url(sample::LargeFilePath(1 << 20));
  warm.target = folder + "\\warm.bin";
  ASSERT_EQ(DownloadFile(warm).status, DownloadStatus::Saved);

  const long before = PeakKilobytes();
  DownloadRequest r;
  r.address = space.Url(sample::LargeFilePath(kSize));
  r.target = folder + "\\large.bin";
  const DownloadOutcome out = DownloadFile(r);
  const long growth = PeakKilobytes() - before;
  ASSERT_EQ(out.status, DownloadStatus::Saved) << out.reason;
  EXPECT_EQ(out.received, kSize);
  EXPECT_LT(growth, kCapKilobytes) << "peak grew by " << growth << " KiB";

  // The file, read back piece by piece.
  std::ifstream in(tmp.path().toStdString() + "/large.bin", std::ios::binary);
  std::vector<char> piece(1 << 20);
  long long offset = 0;
  long long mismatches = 0;
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i, ++offset)
      if (piece[static_cast<std::size_t>(i)] != sample::LargeFileByte(offset)) ++mismatches;
  }
  EXPECT_EQ(offset, kSize);
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
