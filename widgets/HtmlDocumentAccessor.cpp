#include "widgets/HtmlDocumentAccessor.h"

#include <QTextEdit>
#include <QWidget>
#include <cstring>

#include "widgets/QtText.h"

namespace {

bool IsBrowserWindow(const QWidget* widget) {
  return std::strcmp(widget->metaObject()->className(), HtmlDocumentAccessor::kBrowserClass) == 0;
}

// The root element's properties: the whole document's visible text and its markup.
Text ReadRootProperty(const QTextDocument& document, const Text& name) {
  if (name == "innerText") {
    // Qt stands a picture in the plain text as U+FFFC, which has no GBK form and would come out
    // as "?"; a browser's visible text has nothing for a picture.
    QString text = document.toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    return FromQString(text);
  }
  if (name == "outerHTML") return FromQString(document.toHtml());
  return Text();
}

// The document's own properties: only its title.
Text ReadDocumentProperty(const QTextDocument& document, const Text& name) {
  if (name == "title") return FromQString(document.metaInformation(QTextDocument::DocumentTitle));
  return Text();
}

}  // namespace

HtmlDocumentAccessor::~HtmlDocumentAccessor() = default;

std::unique_ptr<HtmlDocumentAccessor> HtmlDocumentAccessor::Clone() const {
  return std::unique_ptr<HtmlDocumentAccessor>(new HtmlDocumentAccessor(*this));
}

bool HtmlDocumentAccessor::AttachDocument(QTextDocument* document, QWidget* window) {
  if (document) {
    document_ = document;
    return true;
  }
  if (window) return DocumentFromWindow(window, document_);
  return false;
}

bool HtmlDocumentAccessor::DocumentFromWindow(QWidget* window, QPointer<QTextDocument>& slot) {
  if (!IsBrowserWindow(window)) {
    window = FindBrowserWindow(window);
    if (!window) return false;
  }
  auto* edit = qobject_cast<QTextEdit*>(window);
  slot = edit ? edit->document() : nullptr;
  return slot != nullptr;
}

QWidget* HtmlDocumentAccessor::FindBrowserWindow(QWidget* parent) {
  if (!parent) return nullptr;
  for (QObject* object : parent->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (!child) continue;
    if (IsBrowserWindow(child)) return child;
    if (QWidget* found = FindBrowserWindow(child)) return found;
  }
  return nullptr;
}

Text HtmlDocumentAccessor::ReadProperty(const Text& name) {
  if (!document_) return Text();
  if (name == "outerHTML" || name == "innerText") return ReadRootProperty(*document_, name);
  return ReadDocumentProperty(*document_, name);
}

template <>
std::unique_ptr<HtmlDocumentAccessor> MakeProgramWide<HtmlDocumentAccessor>() {
  return std::make_unique<HtmlDocumentAccessor>();
}
