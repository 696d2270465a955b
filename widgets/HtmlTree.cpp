/*
 * Turns HTML markup into a libxml2 document tree that the HtmlTree owns, and offers small lookups
 * over that tree: element names, attribute values and presence, a depth-first element search, and
 * an element written back out as HTML. Line endings become LF before parsing, and parser messages
 * are silenced. Root() gives null when there is no parsed document.
 */
#include "widgets/HtmlTree.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>

#include <cstring>
#include <mutex>

#include "platform/Gbk.h"

namespace {

// These handlers drop every message; the constructor installs them on its own thread before each
// parse.
void NoMessages(void*, const char*, ...) {}
void NoStructuredMessages(void*, xmlErrorPtr) {}

// CR LF and a lone CR become LF, as the input stream of a browser's parser has them.
std::string WithLineFeeds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    out += '\n';
    // A CR LF pair yields one LF, so "a\r\nb" and "a\rb" both give "a\nb".
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

}  // namespace

HtmlTree::HtmlTree(std::string_view utf8Markup) {
  static std::once_flag init;
  // call_once runs xmlInitParser a single time, even when trees are built on several threads.
  std::call_once(init, [] { xmlInitParser(); });
  // The parser's messages would go to the standard error of the program; their handlers are kept
  // per thread.
  xmlSetGenericErrorFunc(nullptr, NoMessages);
  xmlSetStructuredErrorFunc(nullptr, NoStructuredMessages);
  const std::string markup = WithLineFeeds(utf8Markup);
  // Blanks are kept (no HTML_PARSE_NOBLANKS): a blank between two pictures is text a browser shows.
  document_.reset(htmlReadMemory(markup.data(), static_cast<int>(markup.size()), nullptr, "UTF-8",
                                 HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                     HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC));
}

void HtmlTree::FreeDocument::operator()(xmlDoc* document) const { xmlFreeDoc(document); }

const xmlNode* HtmlTree::Root() const {
  return document_ ? xmlDocGetRootElement(document_.get()) : nullptr;
}

HtmlTree ParseGbkPage(std::string_view gbkPage) { return HtmlTree(ToUtf8(gbkPage)); }

std::string_view NameOf(const xmlNode* node) {
  // A null, non-element or nameless node gives the empty view, which matches no element name.
  if (!node || node->type != XML_ELEMENT_NODE || !node->name) return {};
  return reinterpret_cast<const char*>(node->name);
}

std::string_view AttributeOf(const xmlNode* node, const char* name) {
  for (const xmlAttr* a = node->properties; a; a = a->next) {
    if (std::strcmp(reinterpret_cast<const char*>(a->name), name) != 0) continue;
    const xmlNode* value = a->children;
    // The value is returned only when the attribute's first child is a text node; a bare attribute
    // such as "hidden" gives the empty view, just as a missing one does, so HasAttribute is the
    // way to tell them apart.
    if (value && value->type == XML_TEXT_NODE && value->content)
      return reinterpret_cast<const char*>(value->content);
    return {};
  }
  return {};
}

bool HasAttribute(const xmlNode* node, const char* name) {
  for (const xmlAttr* a = node->properties; a; a = a->next)
    if (std::strcmp(reinterpret_cast<const char*>(a->name), name) == 0) return true;
  return false;
}

const xmlNode* FindElement(const xmlNode* node, const char* name) {
  for (const xmlNode* n = node; n; n = n->next) {
    // The search covers `node` and its later siblings, pre-order, and skips the subtrees of
    // non-element nodes.
    if (n->type != XML_ELEMENT_NODE) continue;
    if (NameOf(n) == name) return n;
    if (const xmlNode* inner = FindElement(n->children, name)) return inner;
  }
  return nullptr;
}

std::string OuterHtml(const xmlNode* element) {
  if (!element) return {};
  xmlBufferPtr buffer = xmlBufferCreate();
  // This writes the element together with all of its descendants; the bytes are copied out before
  // the buffer is freed.
  htmlNodeDump(buffer, element->doc, const_cast<xmlNode*>(element));
  std::string html(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                   static_cast<std::size_t>(xmlBufferLength(buffer)));
  xmlBufferFree(buffer);
  return html;
}
