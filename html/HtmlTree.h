#pragma once
// A page's markup as a tree, read by libxml2's HTML parser, for what needs the page as a browser
// reads it: the document reader's visible text and the EPUB's XHTML. Carriage returns become line
// feeds first, as a browser's parser makes them; broken markup gives the tree the parser recovers.
// Every word is kept however deep the markup nests; past 512 levels the elements stand side by
// side instead of inside each other (what they held following them), so that no tree is deeper
// than that and a reader may walk it by recursion. No Qt.

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

class HtmlTree {
 public:
  explicit HtmlTree(std::string_view utf8Markup);

  // The root element (html); nullptr when the markup gave none.
  const xmlNode* Root() const;
  // Whether the markup nested past 512 levels, and the tree stands flattened there.
  bool Flattened() const { return flattened_; }

 private:
  struct FreeDocument {
    void operator()(xmlDoc* document) const;
  };
  std::unique_ptr<xmlDoc, FreeDocument> document_;
  bool flattened_ = false;
};

// A saved page as its file holds it (GBK): a byte that is not GBK costs one replacement character,
// not the rest of the page.
HtmlTree ParseGbkPage(std::string_view gbkPage);

// The element's name as the parser holds it (lower case); empty for any other node.
std::string_view NameOf(const xmlNode* node);
// The value of the attribute `name` (lower case); empty when absent.
std::string_view AttributeOf(const xmlNode* node, const char* name);
bool HasAttribute(const xmlNode* node, const char* name);
// The first element named `name` among `node`, its descendants and its following siblings, in
// document order; nullptr when there is none.
const xmlNode* FindElement(const xmlNode* node, const char* name);
// The element with its content as HTML (UTF-8), as the parser's tree holds it.
std::string OuterHtml(const xmlNode* element);
