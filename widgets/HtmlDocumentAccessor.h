#pragma once
// Reaches the document that a browser box shows, starting from nothing but a widget, and reads
// named properties of it as GBK text. The browser box is a QTextBrowser; its document is the
// QTextDocument it holds. Qt's reading of a page is not a browser's, so the root's properties
// come from the page's own markup, parsed as a browser parses it (html/InnerText.h): the
// markup the document was made from (SetDocumentMarkup), or else the HTML Qt writes of it. The
// operations are virtual and call one another through the class's table (AttachDocument ->
// DocumentFromWindow -> FindBrowserWindow, which calls itself for every child), so a derived
// accessor sees and can replace each step. User-interface thread only.

#include <QPointer>
#include <QTextDocument>
#include <memory>

#include "text/ProgramWide.h"
#include "text/Text.h"

class QWidget;

class HtmlDocumentAccessor {
 public:
  // The class name of the widget that holds a document.
  static constexpr const char* kBrowserClass = "QTextBrowser";

  HtmlDocumentAccessor() = default;
  // Slot 0: gives up the held document (the accessor never owns the document itself).
  virtual ~HtmlDocumentAccessor();
  // Slot 1: a new accessor holding the same document (or none).
  virtual std::unique_ptr<HtmlDocumentAccessor> Clone() const;
  // Slot 2: holds `document` when one is given (true when it is not null); otherwise, when a
  // window is given, fetches that window's document (DocumentFromWindow); otherwise false.
  virtual bool AttachDocument(QTextDocument* document, QWidget* window);
  // Slot 3: the document of `window` when it is the browser box itself, else of the first
  // browser box below it (FindBrowserWindow), stored in `slot`. False, with `slot` unchanged,
  // when there is no browser box.
  virtual bool DocumentFromWindow(QWidget* window, QPointer<QTextDocument>& slot);
  // Slot 4: the first descendant of `parent` whose class is the browser box's, depth first,
  // pre-order (children in creation order, each child's subtree before its next sibling).
  virtual QWidget* FindBrowserWindow(QWidget* parent);
  // Slot 5: "innerText" (the visible text, as a browser gives it, with CR LF line breaks) and
  // "outerHTML" (the root's HTML) are read from the document's root; any other name from the
  // document itself, where only "title" exists (the page title). A name it does not have, or no
  // document, gives the empty text.
  virtual Text ReadProperty(const Text& name);

  QTextDocument* Document() const { return document_; }

 protected:
  HtmlDocumentAccessor(const HtmlDocumentAccessor& other) = default;

 private:
  // The held document; empties itself when the document goes away with its widget.
  QPointer<QTextDocument> document_;
};

// Gives `document` the markup it was made from, as the page's file holds it (GBK), for its root's
// properties. Any later change of the document's content drops it.
void SetDocumentMarkup(QTextDocument* document, const Bytes& gbkMarkup);

template <>
std::unique_ptr<HtmlDocumentAccessor> MakeProgramWide<HtmlDocumentAccessor>();
// The program's one accessor: the program state's (app/ProgramState.h), or one made on first use
// before start-up.
inline HtmlDocumentAccessor& DocumentReader() { return ProgramWide<HtmlDocumentAccessor>(); }
