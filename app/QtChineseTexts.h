#pragma once
// Qt's own texts in Chinese: the buttons of message boxes ("确定"), the folder picker. Every
// window of the program speaks Chinese, so Qt's zh_CN translation is loaded whatever the locale;
// where the user's locale is another Chinese one (zh_TW), its own translation is asked first.
// In force while the object lives.

#include <QLocale>
#include <QTranslator>
#include <memory>
#include <vector>

class QtChineseTexts {
 public:
  explicit QtChineseTexts(const QLocale& locale = QLocale::system());
  ~QtChineseTexts();
  QtChineseTexts(const QtChineseTexts&) = delete;
  QtChineseTexts& operator=(const QtChineseTexts&) = delete;

 private:
  std::vector<std::unique_ptr<QTranslator>> translators_;
};
