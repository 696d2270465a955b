#include "app/QtChineseTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

constexpr const char* kFileKinds = "QAbstractFileIconProvider";

// Qt 6 names the kinds of files in the folder picker ("Folder", "Drive") under a context of
// its own, which the Chinese translations of Qt 6.4 (Debian 12) do not carry; they carry the same
// words under the file dialog's context, where Qt 5 asked for them.
class FileKindWords : public QTranslator {
 public:
  explicit FileKindWords(std::vector<const QTranslator*> from) : from_(std::move(from)) {}
  QString translate(const char* context, const char* source, const char* disambiguation,
                    int n) const override {
    if (qstrcmp(context, kFileKinds) != 0) return QString();
    for (const QTranslator* translator : from_)
      if (QString word = translator->translate("QFileDialog", source, disambiguation, n);
          !word.isEmpty())
        return word;
    return QString();
  }
  bool isEmpty() const override { return false; }

 private:
  std::vector<const QTranslator*> from_;  // the one asked first first
};

}  // namespace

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
  if (translators_.empty() ||
      !translators_.front()->translate(kFileKinds, "Folder", "All other platforms").isEmpty())
    return;
  std::vector<const QTranslator*> from;
  for (auto it = translators_.rbegin(); it != translators_.rend(); ++it) from.push_back(it->get());
  install(std::make_unique<FileKindWords>(std::move(from)), true);
}

QtChineseTexts::~QtChineseTexts() {
  for (const auto& translator : translators_) QCoreApplication::removeTranslator(translator.get());
}
