// Sorting 5000 blog rows by a header click, as the window does it: the rows of the model reordered
// and the list shown anew. Prints the time of each column's sort and its ratio to the 100 ms bound.
//
//   blog_sort_bench [rows = 5000]
//
// Fails (exit 1) when a sort takes longer than the bound or leaves the rows out of order.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/ProgramState.h"
#include "bench/BenchSetup.h"
#include "blog/BlogHandlers.h"
#include "blog/ListSort.h"
#include "platform/Gbk.h"
#include "tests/support/TestMainWindow.h"
#include "text/Conversions.h"

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  CreateProgramState();
  bool ok = true;
  {
    TestMainWindow window;
    window.show();
    const Text categories[] = {ToGbk("生活"), ToGbk("旅行"), ToGbk("随笔"), "abc", ""};
    std::vector<BlogRow> rows;
    for (int i = 0; i < count; ++i) {
      const long long n = i + 1;
      rows.push_back(
          {NumberToText(n), ToGbk("日志标题") + NumberToText((n * 7919) % count), categories[i % 5],
           "2013-" + NumberToText(1 + i % 12) + "-" + NumberToText(1 + i % 28) + " 08:00",
           NumberToText(1000000 + (n * 104729) % 999983)});
    }
    const double boundMs = 100;
    for (int column = 0; column < 5; ++column) {
      window.blogs->SetRows(rows, true);
      QCoreApplication::processEvents();
      const double ms = TimeMs([&] {
        SortBlogList(window.Blog(), column);
        QCoreApplication::processEvents();
      });
      for (int r = 1; r < window.blogs->Count() && ok; ++r)
        ok = !(BlogCell(window.blogs->At(r - 1), column) < BlogCell(window.blogs->At(r), column));
      std::printf("column %d: %d rows sorted in %.1f ms (%.2f of the bound)\n", column, count, ms,
                  ms / boundMs);
      ok = ok && ms < boundMs;
    }
  }
  FreeProgramState();
  return ok ? 0 : 1;
}
