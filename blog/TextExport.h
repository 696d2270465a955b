#pragma once
// The plain-text export, ExportPlainText (blog/BlogHandlers.h): every row of the blog list,
// checked or not, has its saved page shown in the hidden browser box and its visible text written
// to txt\category\title + number + ".txt". The text is the page's innerText as a browser gives
// it, written as GBK with CR LF line breaks (GbkTextOf in html/InnerText.h says what becomes
// of a character GBK cannot hold). User-interface thread only.

#include <QString>

#include "text/Text.h"

class QTextBrowser;
class QWidget;

// The visible text (innerText of the root) of the document the browser box `control` shows,
// read through DocumentReader; `window` is searched for a browser box when control is nullptr.
Text ReadBrowserText(QWidget* window, QWidget* control);

// Shows a saved page in the box: a copy with its head closed, decoded as GBK, with the page's
// folder as the base of its relative addresses, and the page's own markup for its visible text.
// The file itself stays as it is. The box has the page when this returns; false (and the box
// emptied) when the file cannot be read.
bool ShowSavedPage(QTextBrowser* box, const Text& pagePath);

// The completion message: "转换txt格式完成！" and, on lines of their own, how many rows had no
// page and how many text files could not be written, when there were any.
QString ExportDoneMessage(int rowsWithoutPage, int unwritten);
