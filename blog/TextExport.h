#pragma once
// The plain-text export as TextExportJob (blog/BlogJobs.h) runs it: every row, checked or not,
// has the visible text of its saved page written to txt\category\title + number + ".txt". The
// text is the page's innerText as a browser gives it (html/InnerText.h), read from the page's
// bytes, written as GBK with CR LF line breaks (GbkTextOf in html/InnerText.h says what becomes
// of a character GBK cannot hold).

#include <QString>

// The completion message: "转换txt格式完成！" and, on lines of their own, how many rows had no
// page and how many text files could not be written, when there were any.
QString ExportDoneMessage(int rowsWithoutPage, int unwritten);
