#pragma once
// Debian's Chromium without a window, as the tests and the screenshot tool run it: a profile of
// its own every time, no network services of its own (no sync, updates or QUIC), so it reaches
// nothing but the files and addresses it is given.

#include <QSize>
#include <QString>
#include <QUrl>

// /usr/bin/chromium (or chromium on the path); empty when it is not installed.
QString ChromiumProgram();

// The page's DOM after `budgetMs` of the page's own (virtual) time: scripts, timers and loads run
// that long. Empty when Chromium failed.
QString ChromiumDumpDom(const QUrl& url, int budgetMs, QSize window);

// A PNG of the page as it shows in a window of that size; whether it was written.
bool ChromiumScreenshot(const QUrl& url, const QString& png, QSize window);
