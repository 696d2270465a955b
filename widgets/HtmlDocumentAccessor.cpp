/*
 * Reads a few named properties of the HTML document shown in a browser text edit. It attaches to a
 * given document, or finds the browser widget by class name among a window's descendants.
 * outerHTML and innerText come from a parsed tree, title from the document's metadata, and any
 * other name gives empty text. The tree is parsed from the GBK markup SetDocumentMarkup stored,
 * while that still holds, otherwise from Qt's HTML export.
 */
#include "widgets/HtmlDocumentAccessor.h"

#include <QTextEdit>
#include <QWidget>
#include <cstring>

#include "platform/Gbk.h"
#include "html/HtmlTree.h"
#include "html/InnerText.h"
#include "widgets/QtText.h"

namespace {

// The exact runtime class name is compared, so a subclass of the browser class does not match.
bool IsBrowserWindow(const QWidget* widget) {
  return std::strcmp(widget->metaObject()->className(), HtmlDocumentAccessor::kBrowserClass) == 0;
}

// The dynamic property of a document that holds the markup it was made from.
constexpr char kMarkupProperty[] = "qzPageMarkup";

// The root's properties are read from this tree.
HtmlTree DocumentTree(const QTextDocument& document) {
  // The stored markup is removed at the first content change after it was set; only then does the
  // tree come from toHtml.
  const QVariant markup = document.property(kMarkupProperty);
  if (markup.isValid()) {
    const QByteArray bytes = markup.toByteArray();
    return ParseGbkPage(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  }
  return HtmlTree(document.toHtml().toStdString());
}

// The root element's properties: the visible text and the markup.
Text ReadRootProperty(const QTextDocument& document, const Text& name) {
  if (name != "innerText" && name != "outerHTML") return Text();
  const HtmlTree tree = DocumentTree(document);
  if (name == "innerText") return GbkTextOf(InnerText(tree.Root()));
  return ToGbk(OuterHtml(tree.Root()));
}

// The document's own properties: only its title.
Text ReadDocumentProperty(const QTextDocument& document, const Text& name) {
  if (name == "title") return FromQString(document.metaInformation(QTextDocument::DocumentTitle));
  return Text();
}

}  // namespace

HtmlDocumentAccessor::~HtmlDocumentAccessor() = default;

// The copy keeps the same document pointer, so the clone reads the same document.
std::unique_ptr<HtmlDocumentAccessor> HtmlDocumentAccessor::Clone() const {
  return std::unique_ptr<HtmlDocumentAccessor>(new HtmlDocumentAccessor(*this));
}

// An explicit document wins over the window. With neither, the document held before stays and the
// result is false.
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
  // A widget of the browser class that is not a QTextEdit leaves the slot null, and the result is
  // false.
  slot = edit ? edit->document() : nullptr;
  return slot != nullptr;
}

// Depth first in child order: a child's whole subtree is searched before its next sibling, and
// parent itself is never tested.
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
  // document_ is a QPointer, so a document destroyed since it was attached reads as null and every
  // property comes back empty.
  if (!document_) return Text();
  if (name == "outerHTML" || name == "innerText") return ReadRootProperty(*document_, name);
  return ReadDocumentProperty(*document_, name);
}

void SetDocumentMarkup(QTextDocument* document, const Bytes& gbkMarkup) {
  document->setProperty(kMarkupProperty,
                        QByteArray(gbkMarkup.data(), static_cast<qsizetype>(gbkMarkup.size())));
  // Content set afterwards is not this markup's.
  QObject::connect(
      document, &QTextDocument::contentsChanged, document,
      [document] { document->setProperty(kMarkupProperty, QVariant()); }, Qt::SingleShotConnection);
}

template <>
std::unique_ptr<HtmlDocumentAccessor> MakeProgramWide<HtmlDocumentAccessor>() {
  return std::make_unique<HtmlDocumentAccessor>();
}
