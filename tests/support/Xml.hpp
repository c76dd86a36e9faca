// A strict reader of well-formed XML for checking the pictures: the whole
// document is UTF-8 of XML characters only, one root element, every tag
// closed in order, attributes quoted and not repeated, every reference known.
// Anything else raises XmlError with the byte offset. No document types, no
// namespaces beyond keeping prefixed names as they are.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorvik::test {

class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct XmlElement {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Attributes;  // values with references replaced
  std::vector<XmlElement> Children;
  std::string Text;  // the character data directly inside, references replaced

  std::optional<std::string> Attribute(std::string_view name) const;
  // The children of that name, in order.
  std::vector<const XmlElement*> All(std::string_view name) const;
};

// The root element of the document.
XmlElement ParseXml(std::string_view document);

}  // namespace zorvik::test
