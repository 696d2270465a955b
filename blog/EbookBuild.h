#pragma once
// EbookJob (blog/BlogJobs.h) makes the CHM e-book of every row of the blog list, checked or not:
// the start page, the contents grouped by category, the keyword index by publish time, the
// project named after the account's nickname, the compile (blog/ChmCompiler.h) and the clean-up;
// then the EPUB of the same pages beside it (blog/EpubBook.h).

#include <QString>

#include "text/Text.h"

struct ChmOutcome;
struct EpubOutcome;

// The closing message. First the CHM's outcome: "电子书打包完成！" only when it was written
// (then, on a line of its own, how many articles it lacks when any page was missing), otherwise
// "CHM电子书未能生成：" and why. Then the EPUB's: both books named, or why the EPUB was not made.
QString EbookDoneMessage(const ChmOutcome& chm, const Text& chmName, int missingPages,
                         const EpubOutcome& epub);
// The build was stopped: no e-book was made.
QString EbookStoppedMessage();
