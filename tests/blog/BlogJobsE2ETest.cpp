// The blog jobs with no window at all, as the command line runs them: a QCoreApplication, the
// jobs made with values, run against the sample space, their files and summaries checked.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "blog/BlogJobs.h"
#include "blog/BlogPaths.h"
#include "blog/ChmCompiler.h"
#include "net/Engine.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/TestOverride.h"
#include "text/Conversions.h"
#include "tools/SampleSpace.h"

namespace {

// Runs the job to its end on this thread's event loop, as a caller without a window does.
void RunToEnd(Job& job) {
  // The loop ends when the job emits Ended, and the connection is made before Start. Each job in
  // these tests therefore runs on this thread's own event loop, and the caller gets control back
  // only after the job has finished.
  QEventLoop loop;
  QObject::connect(&job, &Job::Ended, &loop, &QEventLoop::quit);
  job.Start();
  loop.exec();
}

// A compiler that writes a stand-in book, so the e-book job runs without chmcmd.
class StandInCompiler : public ChmCompiler {
 public:
  // Counts each call and writes the four bytes "ITSF" to the job's target. It then reports
  // Written, so the e-book job goes on as if a book had been compiled.
  ChmOutcome Compile(const ChmJob& job) override {
    ++compiles;
    files::WriteFile(job.target, "ITSF");
    ChmOutcome written;
    written.status = ChmOutcome::Status::Written;
    return written;
  }
  int compiles = 0;

 private:
  // Declared after compiles, so it is made from *this once the counter exists.
  ProgramWideScope<ChmCompiler> inForce_{*this};
};

// Each test gets a started sample space and hosts pointing at it. It also gets account 20001 and
// an account folder that already exists.
class BlogJobsWithoutWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(space.Start(), 0);
    hosts_.value = LocalServiceHosts(space.BaseUrl());
    ASSERT_TRUE(tmp.isValid());
    account = sample::FindAccount("20001");
    ASSERT_NE(account, nullptr);
    // The folder is a GBK path under the temporary directory. The jobs join relative names to it
    // with "\\", as Exists does.
    accountFolder = ToGbk((tmp.path() + "/dl20001").toStdString());
    ASSERT_TRUE(files::CreateFolder(accountFolder));
  }

  // Lists account 20001 and checks that the rows arrive twice, through Rows() and through the
  // RowsListed signal. It also checks that the message gives the article count and that no failure
  // is kept. The rows it returns feed every later job.
  std::vector<BlogRow> List() {
    BlogListJob job("20001");
    std::vector<BlogRow> handed;
    QObject::connect(&job, &BlogListJob::RowsListed,
                     [&](const std::vector<BlogRow>& rows) { handed = rows; });
    RunToEnd(job);
    EXPECT_EQ(job.Rows().size(), account->articles.size());
    EXPECT_EQ(handed.size(), job.Rows().size()) << "handed over by signal as well";
    EXPECT_EQ(job.Message(), QString::fromStdString(ToUtf8(BlogCountMessage(
                                 static_cast<long long>(account->articles.size())))));
    EXPECT_EQ(job.Saved(), static_cast<int>(account->articles.size()));
    EXPECT_TRUE(job.Failures().empty());
    return job.Rows();
  }

  bool Exists(const Text& relative) const { return files::Exists(accountFolder + "\\" + relative); }

  // The engine is put in force for the whole fixture, so the jobs made with values find it without
  // a window.
  Engine engine;
  ProgramWideScope<Engine> engineInForce_{engine};
  sample::SampleSpace space;
  TestOverride<ServiceHosts> hosts_;
  QTemporaryDir tmp;
  const sample::Account* account = nullptr;
  Text accountFolder;
};

// The order matters. The download saves the pages that the text export and the e-book job then
// read.
TEST_F(BlogJobsWithoutWindow, ListDownloadExportAndBooks) {
  const std::vector<BlogRow> rows = List();
  ASSERT_FALSE(rows.empty());

  BlogDownloadJob download("20001", accountFolder, rows);
  int picturesHanded = 0;
  QObject::connect(&download, &BlogDownloadJob::PicturesListed,
                   [&](const std::vector<BlogPictureRow>& p) { picturesHanded += int(p.size()); });
  RunToEnd(download);
  EXPECT_EQ(download.Message(), QStringLiteral("日志下载完成！"));
  EXPECT_EQ(download.SavedPages(), static_cast<int>(rows.size()));
  EXPECT_EQ(download.FailedPages(), 0);
  EXPECT_EQ(download.FailedPictures(), 0);
  EXPECT_TRUE(download.Failures().empty());
  // The expected count is the sum over all articles; for example, three articles with 4 pictures
  // each give 12.
  std::size_t pictures = 0;
  for (const sample::Article& a : account->articles) pictures += a.pictures.size();
  EXPECT_EQ(picturesHanded, static_cast<int>(pictures));
  EXPECT_EQ(download.SavedPictures(), static_cast<int>(pictures));
  EXPECT_TRUE(Exists(ToGbk("目录.html")));
  for (const BlogRow& row : rows)
    EXPECT_TRUE(Exists(BlogPageRelativePath(row.category, row.title, row.number))) << row.number;

  TextExportJob text(accountFolder, rows);
  RunToEnd(text);
  EXPECT_EQ(text.Message(), QStringLiteral("转换txt格式完成！"));
  EXPECT_EQ(text.Saved(), static_cast<int>(rows.size()));
  EXPECT_TRUE(text.Failures().empty());
  for (const BlogRow& row : rows) {
    const Text page = BlogPageRelativePath(row.category, row.title, row.number);
    EXPECT_TRUE(files::Exists(*TextFileOfPage(accountFolder, page))) << row.number;
  }

  // Must outlive the e-book job. One compile and two saved files mean the CHM and the EPUB.
  StandInCompiler compiler;
  EbookJob books("20001", accountFolder, rows);
  RunToEnd(books);
  EXPECT_EQ(compiler.compiles, 1);
  EXPECT_TRUE(books.Message().startsWith(QStringLiteral("电子书打包完成！")))
      << books.Message().toStdString();
  EXPECT_EQ(books.Saved(), 2) << "the CHM and the EPUB";
  EXPECT_TRUE(books.Failures().empty());
  EXPECT_EQ(books.MissingPages(), 0);
  EXPECT_TRUE(books.Sorted());
}

// What a caller without a window reads to choose its exit status: a service that does not answer
// and pages never downloaded are failures, with their reasons.
TEST_F(BlogJobsWithoutWindow, FailuresAreCountedWithTheirReasons) {
  hosts_.value.blog = "http://127.0.0.1:1";  // nothing listens there
  BlogListJob list("20001");
  RunToEnd(list);
  EXPECT_TRUE(list.Rows().empty());
  ASSERT_EQ(list.Failures().size(), 1u);
  EXPECT_FALSE(list.Failures()[0].reason.empty());
  EXPECT_TRUE(list.Message().startsWith(QStringLiteral("读取日志列表失败：")))
      << list.Message().toStdString();

  // The blog host still points at the port with nothing listening, so this row's page cannot be
  // fetched. It is counted as failed under its title.
  BlogDownloadJob download("20001", accountFolder,
                           {{"1", ToGbk("无题"), Text(), "2013-04-01 10:20", "1"}});
  RunToEnd(download);
  EXPECT_EQ(download.SavedPages(), 0);
  EXPECT_EQ(download.FailedPages(), 1);
  ASSERT_EQ(download.Failures().size(), 1u);
  EXPECT_EQ(download.Failures()[0].what, "无题");
  EXPECT_FALSE(download.Failures()[0].reason.empty());

  // No page for this row was ever saved. The export counts it as a row without a page and names it
  // in a failure.
  TextExportJob text(accountFolder, {{"1", ToGbk("无题"), Text(), "2013-04-01 10:20", "1"}});
  RunToEnd(text);
  EXPECT_EQ(text.Saved(), 0);
  EXPECT_EQ(text.RowsWithoutPage(), 1);
  ASSERT_EQ(text.Failures().size(), 1u);
  EXPECT_EQ(text.Failures()[0].what, "无题");
}

}  // namespace

// The QCoreApplication is made before any test runs, so the jobs' signals and event loops work
// with no window.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
