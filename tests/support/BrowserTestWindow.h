#pragma once
// The blog test window with the hidden browser box 超文本浏览框1 that the text export shows pages in.

#include <QTextBrowser>

#include "tests/support/BlogTestWindow.h"

class BrowserTestWindow : public BlogTestWindow {
 public:
  BrowserTestWindow() {
    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("超文本浏览框1"));
    browser->setVisible(false);
  }

  QTextBrowser* browser;
};
