#include "html/HtmlTree.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>

#include <cstring>
#include <initializer_list>
#include <mutex>

#include "platform/Gbk.h"

namespace {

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
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

// Nesting past this depth is flattened, as Chromium's parser stops nesting at 512 levels: every
// reader of the tree may then walk it by recursion without a hostile page driving it into a
// stack overflow.
constexpr int kMaxDepth = 512;

bool Among(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

// Whether a browser shows nothing of the element's content.
bool HidesContent(const xmlNode* n) {
  if (Among(NameOf(n), {"head", "script", "style", "noscript", "template", "title", "noembed",
                        "noframes", "frameset", "datalist", "select", "textarea", "iframe"}) ||
      HasAttribute(n, "hidden"))
    return true;
  std::string style;
  for (char c : AttributeOf(n, "style"))
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
      style += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return style.find("display:none") != std::string::npos;
}

// Makes every descendant of `top` a child of it, in document order: an element among them stays
// in its place, empty, and what it held follows it. Content that would not be shown goes with
// its element. Every word that shows stays, in its order.
void Flatten(xmlNode* top) {
  for (xmlNode* c = top->children; c;) {
    xmlNode* next = c->next;
    if (c->type == XML_ELEMENT_NODE && c->children) {
      if (HidesContent(c)) {
        xmlUnlinkNode(c);
        xmlFreeNode(c);  // libxml2 frees a subtree without recursion
        c = next;
        continue;
      }
      xmlNode* last = c;
      for (xmlNode* k = c->children; k;) {
        xmlNode* following = k->next;
        // Adjacent texts are merged: the node returned holds k's text.
        last = xmlAddNextSibling(last, k);
        k = following;
      }
      next = c->next;
    }
    c = next;
  }
}

// No element of the document lies deeper than kMaxDepth + 1; walked without recursion. Whether
// anything had to be flattened.
bool LimitDepth(xmlDoc* document) {
  bool flattened = false;
  auto* const top = reinterpret_cast<xmlNode*>(document);
  xmlNode* n = document->children;
  int depth = 1;
  while (n) {
    if (n->type == XML_ELEMENT_NODE && n->children) {
      if (depth < kMaxDepth) {
        n = n->children;
        ++depth;
        continue;
      }
      Flatten(n);  // its children are all leaves now
      flattened = true;
    }
    while (n != top && !n->next) {
      n = n->parent;
      --depth;
    }
    n = n == top ? nullptr : n->next;
  }
  return flattened;
}

}  // namespace

HtmlTree::HtmlTree(std::string_view utf8Markup) {
  static std::once_flag init;
  std::call_once(init, [] { xmlInitParser(); });
  // The parser's messages would go to the standard error of the program; their handlers are kept
  // per thread.
  xmlSetGenericErrorFunc(nullptr, NoMessages);
  xmlSetStructuredErrorFunc(nullptr, NoStructuredMessages);
  const std::string markup = WithLineFeeds(utf8Markup);
  // Blanks are kept (no HTML_PARSE_NOBLANKS): a blank between two pictures is text a browser shows.
  // Without the huge option (HTML_PARSE_HUGE in later libxml2) the parser stops at 256 levels of
  // nesting and drops the rest of the page: an old editor's page of unclosed <font> tags loses
  // its end.
  document_.reset(htmlReadMemory(markup.data(), static_cast<int>(markup.size()), nullptr, "UTF-8",
                                 HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                     HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC | XML_PARSE_HUGE));
  if (document_) flattened_ = LimitDepth(document_.get());
}

void HtmlTree::FreeDocument::operator()(xmlDoc* document) const { xmlFreeDoc(document); }

const xmlNode* HtmlTree::Root() const {
  return document_ ? xmlDocGetRootElement(document_.get()) : nullptr;
}

HtmlTree ParseGbkPage(std::string_view gbkPage) { return HtmlTree(ToUtf8(gbkPage)); }

std::string_view NameOf(const xmlNode* node) {
  if (!node || node->type != XML_ELEMENT_NODE || !node->name) return {};
  return reinterpret_cast<const char*>(node->name);
}

std::string_view AttributeOf(const xmlNode* node, const char* name) {
  for (const xmlAttr* a = node->properties; a; a = a->next) {
    if (std::strcmp(reinterpret_cast<const char*>(a->name), name) != 0) continue;
    const xmlNode* value = a->children;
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
    if (n->type != XML_ELEMENT_NODE) continue;
    if (NameOf(n) == name) return n;
    if (const xmlNode* inner = FindElement(n->children, name)) return inner;
  }
  return nullptr;
}

std::string OuterHtml(const xmlNode* element) {
  if (!element) return {};
  xmlBufferPtr buffer = xmlBufferCreate();
  htmlNodeDump(buffer, element->doc, const_cast<xmlNode*>(element));
  std::string html(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                   static_cast<std::size_t>(xmlBufferLength(buffer)));
  xmlBufferFree(buffer);
  return html;
}
