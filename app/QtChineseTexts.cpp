#include "app/QtChineseTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>

QtChineseTexts::QtChineseTexts(const QLocale& locale) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // The translator installed last is asked first.
  auto install = [this](std::unique_ptr<QTranslator> translator, bool loaded) {
    if (loaded && QCoreApplication::installTranslator(translator.get()))
      translators_.push_back(std::move(translator));
  };
  auto simplified = std::make_unique<QTranslator>();
  const bool loaded = simplified->load(QStringLiteral("qtbase_zh_CN"), folder);
  install(std::move(simplified), loaded);
  if (locale.language() == QLocale::Chinese && locale.name() != QStringLiteral("zh_CN")) {
    auto own = std::make_unique<QTranslator>();
    const bool ownLoaded = own->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder);
    install(std::move(own), ownLoaded);
  }
}

QtChineseTexts::~QtChineseTexts() {
  for (const auto& translator : translators_) QCoreApplication::removeTranslator(translator.get());
}
