#pragma once
// Debian's Chromium without a window, as the tests and the screenshot tool run it: a profile of
// its own every time, no network services of its own (no sync, updates or QUIC), so it reaches
// nothing but the files and addresses it is given.

#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <utility>
#include <vector>

// /usr/bin/chromium (or chromium on the path); empty when it is not installed.
QString ChromiumProgram();

// The page's DOM after `budgetMs` of the page's own (virtual) time: scripts, timers and loads run
// that long. Empty when Chromium failed.
QString ChromiumDumpDom(const QUrl& url, int budgetMs, QSize window);

// A PNG of the page as it shows in a window of that size; whether it was written.
bool ChromiumScreenshot(const QUrl& url, const QString& png, QSize window);

// What Chromium shows of one local page.
struct ChromiumPageView {
  QString page;  // as asked for
  bool opened = false;
  QString innerText;  // of the root element
  // Every <img>: its address and whether it loaded (complete, with a natural width above 0).
  std::vector<std::pair<QUrl, bool>> pictures;
  std::vector<QUrl> links;  // where every <a href> leads
  // The innerText of every element whose id starts with "case-", by id.
  QMap<QString, QString> cases;
};

// Opens the pages (paths relative to `folder`, "/"-separated) one after the other in a frame of a
// probe page written into `folder`, each once its pictures have loaded or failed. Nothing when
// Chromium failed.
std::optional<std::vector<ChromiumPageView>> ChromiumViewPages(const QString& folder,
                                                               const QStringList& pages);
