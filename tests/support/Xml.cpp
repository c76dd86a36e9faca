/*
 * Parses an XML document by recursive descent into a tree of XmlElement values. One Parser serves
 * one document: a first pass checks every character, then a single offset, pos_, moves through the
 * prolog, the root element and whatever trails it. Each step leaves pos_ just after what it
 * consumed, and elements nest by Element calling itself. Failures throw with the current pos_, so
 * where a step moves it decides the offset reported.
 */
#include "support/Xml.hpp"

#include <cstdint>

namespace zorvik::test {
namespace {

class Parser {
 public:
  explicit Parser(std::string_view doc) : doc_(doc) {}

  XmlElement Document() {
    // Must run first: later steps work byte by byte and rely on the encoding having been checked.
    // It also leaves pos_ at 0.
    CheckCharacters();
    // The declaration is accepted only at byte 0; after even one blank, Misc refuses it.
    if (Next("<?xml")) SkipPast("?>");
    Misc();
    if (AtEnd() || doc_[pos_] != '<') Fail("no root element");
    XmlElement root = Element();
    Misc();
    if (!AtEnd()) Fail("content after the root element");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { throw XmlError(what + " at byte " + std::to_string(pos_)); }

  bool AtEnd() const { return pos_ >= doc_.size(); }
  // Moves pos_ only on a match, so alternatives can be tried in turn. Near the end substr gives a
  // shorter view, which simply does not match.
  bool Next(std::string_view s) {
    if (doc_.substr(pos_, s.size()) != s) return false;
    pos_ += s.size();
    return true;
  }
  void Expect(std::string_view s) {
    if (!Next(s)) Fail("expected '" + std::string(s) + "'");
  }
  void SkipPast(std::string_view s) {
    const std::size_t at = doc_.find(s, pos_);
    // pos_ has not moved yet, so the error points to where the unterminated part begins.
    if (at == std::string_view::npos) Fail("unterminated '" + std::string(s) + "'");
    pos_ = at + s.size();
  }
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  bool SkipSpace() {
    const std::size_t start = pos_;
    while (!AtEnd() && IsSpace(doc_[pos_])) ++pos_;
    return pos_ > start;
  }

  // Valid UTF-8 throughout, and only XML's characters: no C0 controls but
  // tab, line feed and carriage return, no U+FFFE or U+FFFF.
  void CheckCharacters() {
    for (pos_ = 0; pos_ < doc_.size();) {
      const auto c = static_cast<unsigned char>(doc_[pos_]);
      std::uint32_t cp = 0;
      std::size_t n = 0;
      // The lead byte gives the length and the top bits, and each continuation byte adds six more:
      // E8 A1 A8 starts as 8, becomes 221 and ends as 8868 (hex).
      if (c < 0x80) {
        cp = c, n = 1;
      } else if (c >= 0xC2 && c < 0xE0) {
        cp = c & 0x1F, n = 2;
      } else if (c >= 0xE0 && c < 0xF0) {
        cp = c & 0x0F, n = 3;
      } else if (c >= 0xF0 && c < 0xF5) {
        cp = c & 0x07, n = 4;
      } else {
        Fail("not UTF-8");
      }
      // Checked before the loop, which would otherwise index beyond the document.
      if (pos_ + n > doc_.size()) Fail("truncated UTF-8");
      for (std::size_t i = 1; i < n; ++i) {
        const auto k = static_cast<unsigned char>(doc_[pos_ + i]);
        if ((k & 0xC0) != 0x80) Fail("not UTF-8");
        cp = (cp << 6) | (k & 0x3F);
      }
      // A character must use its shortest form: E0 80 AF decodes to 2F, which is below 800 and so
      // refused as three bytes.
      const bool shortest = n == 1 || (n == 2 && cp >= 0x80) || (n == 3 && cp >= 0x800) || (n == 4 && cp >= 0x10000);
      if (!shortest || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) Fail("not UTF-8");
      if ((cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0xFFFE || cp == 0xFFFF)
        Fail("not an XML character");
      pos_ += n;
    }
    pos_ = 0;
  }

  // Bytes from 80 up all count as name bytes, so a multi-byte character passes whole without being
  // decoded again.
  static bool NameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
  }
  static bool NameChar(char c) { return NameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
  std::string Name() {
    if (AtEnd() || !NameStart(doc_[pos_])) Fail("expected a name");
    const std::size_t start = pos_;
    while (!AtEnd() && NameChar(doc_[pos_])) ++pos_;
    return std::string(doc_.substr(start, pos_ - start));
  }

  // Does not check cp itself; Reference has ruled out surrogates and values past 10FFFF. For
  // example, E9 becomes C3 A9.
  static void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // After '&': one of the five named references or a character reference.
  void Reference(std::string& out) {
    const std::size_t semicolon = doc_.find(';', pos_);
    if (semicolon == std::string_view::npos) Fail("unterminated reference");
    const std::string_view ref = doc_.substr(pos_, semicolon - pos_);
    if (ref == "lt") {
      out += '<';
    } else if (ref == "gt") {
      out += '>';
    } else if (ref == "amp") {
      out += '&';
    } else if (ref == "quot") {
      out += '"';
    } else if (ref == "apos") {
      out += '\'';
    } else if (ref.size() > 1 && ref[0] == '#') {
      const bool hex = ref[1] == 'x';
      const std::string_view digits = ref.substr(hex ? 2 : 1);
      // Eight digits at most keep cp within 32 bits, as FFFFFFFF still fits. The empty case
      // catches "&#x;".
      if (digits.empty() || digits.size() > 8) Fail("bad character reference");
      std::uint32_t cp = 0;
      for (const char d : digits) {
        int v = -1;
        if (d >= '0' && d <= '9') v = d - '0';
        if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
        if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
        if (v < 0) Fail("bad character reference");
        cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
      }
      // CheckCharacters saw only the digits of the reference, so the character they name needs the
      // same test here.
      if ((cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || (cp >= 0xD800 && cp < 0xE000) || cp == 0xFFFE ||
          cp == 0xFFFF || cp > 0x10FFFF)
        Fail("reference to a character XML does not have");
      AppendUtf8(out, cp);
    } else {
      Fail("unknown reference '" + std::string(ref) + "'");
    }
    // Moved only on success, so errors in a reference report the byte after its '&'.
    pos_ = semicolon + 1;
  }

  void Comment() {
    // "--" may not occur inside a comment, so the first one found has to begin the closing "-->";
    // "<!-- a -- b -->" fails at the inner pair.
    const std::size_t end = doc_.find("--", pos_);
    if (end == std::string_view::npos) Fail("unterminated comment");
    pos_ = end;
    Expect("-->");
  }

  // Whitespace, comments and processing instructions between the parts of
  // the document.
  void Misc() {
    for (;;) {
      SkipSpace();
      // The order matters: "<!--" has to be tried before the general "<!", and "<?xml" before
      // "<?", or the refusals would catch comments and miss a late declaration.
      if (Next("<!--")) {
        Comment();
      } else if (doc_.substr(pos_, 5) == "<?xml") {
        Fail("misplaced XML declaration");
      } else if (Next("<?")) {
        SkipPast("?>");
      } else if (doc_.substr(pos_, 2) == "<!") {
        Fail("document types are not expected");
      } else {
        return;
      }
    }
  }

  XmlElement Element() {
    Expect("<");
    XmlElement e;
    e.Name = Name();
    for (;;) {
      // Blanks are optional before "/>" and ">" but required before an attribute, so <a
      // b="1"c="2"> is refused at c.
      const bool spaced = SkipSpace();
      if (Next("/>")) return e;
      if (Next(">")) break;
      if (!spaced) Fail("expected white space before an attribute");
      std::string name = Name();
      for (const auto& [known, value] : e.Attributes)
        if (known == name) Fail("repeated attribute " + name);
      SkipSpace();
      Expect("=");
      SkipSpace();
      if (AtEnd() || (doc_[pos_] != '"' && doc_[pos_] != '\'')) Fail("attribute value without quotes");
      const char quote = doc_[pos_++];
      std::string value;
      for (;;) {
        if (AtEnd()) Fail("unterminated attribute value");
        const char c = doc_[pos_++];
        // Only a literal quote of the opening kind ends the value. One written as &quot; is
        // appended by Reference and never compared here.
        if (c == quote) break;
        if (c == '<') Fail("'<' in an attribute value");
        if (c == '&')
          Reference(value);
        else
          value += c;
      }
      e.Attributes.emplace_back(std::move(name), std::move(value));
    }
    for (;;) {
      if (AtEnd()) Fail("unclosed element " + e.Name);
      // The longer openings come before the bare '<' below, which takes anything left as a child
      // element; "<!DOCTYPE" therefore fails there for want of a name.
      if (Next("</")) {
        // Compared with the innermost open element, so <a><b></a> fails in the call reading b.
        if (Name() != e.Name) Fail("end tag does not match " + e.Name);
        SkipSpace();
        Expect(">");
        return e;
      }
      if (Next("<!--")) {
        Comment();
      } else if (Next("<![CDATA[")) {
        // Everything up to the first "]]>" is copied as it stands, so '&' and '<' have no meaning
        // inside.
        const std::size_t end = doc_.find("]]>", pos_);
        if (end == std::string_view::npos) Fail("unterminated CDATA section");
        e.Text += doc_.substr(pos_, end - pos_);
        pos_ = end + 3;
      } else if (Next("<?")) {
        SkipPast("?>");
      } else if (doc_[pos_] == '<') {
        e.Children.push_back(Element());
      } else if (Next("&")) {
        Reference(e.Text);
      } else {
        if (doc_.substr(pos_, 3) == "]]>") Fail("']]>' in character data");
        // Text gathers across children: <a>x<b/>y</a> leaves "xy" in a, without a trace of where b
        // stood.
        e.Text += doc_[pos_++];
      }
    }
  }

  std::string_view doc_;
  std::size_t pos_ = 0;
};

}  // namespace

// An attribute present but empty gives an empty string, a missing one nullopt.
std::optional<std::string> XmlElement::Attribute(std::string_view name) const {
  for (const auto& [key, value] : Attributes)
    if (key == name) return value;
  return std::nullopt;
}

// Looks at direct children only. The pointers lead into Children, so they hold only while this
// element lives and that vector is unchanged.
std::vector<const XmlElement*> XmlElement::All(std::string_view name) const {
  std::vector<const XmlElement*> found;
  for (const XmlElement& child : Children)
    if (child.Name == name) found.push_back(&child);
  return found;
}

// The tree owns copies of its strings, so the document's bytes need to last only for this call.
XmlElement ParseXml(std::string_view document) { return Parser(document).Document(); }

}  // namespace zorvik::test
