#pragma once
// BuildChmEbook (blog/BlogHandlers.h) makes the CHM e-book of every row of the blog list, checked
// or not: the start page, the contents grouped by category, the keyword index by publish time, the
// project named after the account's nickname, the compile (blog/ChmCompiler.h) and the
// clean-up. User-interface thread only.

#include <QString>

class QWidget;
struct ChmOutcome;

// The closing message for a compile outcome: "电子书打包完成！" only when the e-book was written
// (then, on a line of its own, how many articles it lacks when any page was missing), otherwise
// why it could not be made.
QString EbookDoneMessage(const ChmOutcome& outcome, int missingPages);
// The build was stopped: no e-book was made.
QString EbookStoppedMessage();
