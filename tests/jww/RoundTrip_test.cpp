// Random drawings written at every version and read back: every object, tag,
// number and value must be what an independent model of the rules expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <map>
#include <random>

#include "jww/Reader.hpp"
#include "jww/Writer.hpp"
#include "support/Documents.hpp"
#include "support/JwwReader.hpp"

namespace zorvik::jww {
namespace {

// ---- The model: what the file must hold, worked out apart from the writer.

// Line types 31-45 and extended colours 101-116 as versions below 420 know them.
const std::map<int, int> kOlderLineType = {{31, 1}, {32, 4}, {33, 3}, {34, 6}, {35, 8},  {36, 8},  {37, 2}, {38, 5},
                                           {39, 7}, {40, 6}, {41, 6}, {42, 8}, {43, 8}, {44, 17}, {45, 17}};
// Every value here lies between 1 and 8, so a replaced colour passes the range check that
// ExpectedAttr makes afterwards. Colours 117 to 356 are absent because ExpectedAttr turns them all
// into 2.
const std::map<int, int> kOlderColor = {{101, 2}, {102, 8}, {103, 3}, {104, 6}, {105, 4}, {106, 5},
                                        {107, 1}, {108, 2}, {109, 5}, {110, 8}, {111, 4}, {112, 3},
                                        {113, 6}, {114, 5}, {115, 2}, {116, 2}};

bool Between(int v, int lo, int hi) { return lo <= v && v <= hi; }

// Works in two steps whose order matters: first the replacements for versions below 420, then the
// range checks on the result. A line of style 35 at version 300 becomes 8 and is kept, while at
// 420 it stays 35. Style 10 has no replacement and is outside the ranges, so it becomes 1 at every
// version.
Attributes ExpectedAttr(int kind, std::int32_t version, Attributes a) {
  const bool lineOrArc = kind == entLine || kind == entArc;
  if (version < 420) {
    // Only lines and arcs have their style replaced. A text of style 31 skips this and is reset to
    // 1 by the range check below, at every version.
    if (lineOrArc && kOlderLineType.contains(a.PenStyle)) a.PenStyle = static_cast<std::uint8_t>(kOlderLineType.at(a.PenStyle));
    else if (lineOrArc && Between(a.PenStyle, 46, 62)) a.PenStyle = 1;
    // Colours are replaced for more kinds than styles are: everything up to entSolid, so points,
    // texts and dimensions too. Colour 107 becomes 1 and colour 200 becomes 2.
    if (kind <= entSolid && kOlderColor.contains(a.PenColor)) a.PenColor = static_cast<std::uint16_t>(kOlderColor.at(a.PenColor));
    else if (kind <= entSolid && Between(a.PenColor, 117, 356)) a.PenColor = 2;
  }
  const int s = a.PenStyle;
  // Tests the style as already replaced: 44 has become 17 below version 420 and passes as one of
  // 11 to 19. Kinds other than line, arc, point and text keep whatever style they have.
  const bool styleKept = lineOrArc ? Between(s, 1, 9) || Between(s, 11, 19) || Between(s, 31, 62)
                         : kind == entPoint ? s == 1 || s == 100
                         : kind == entText  ? Between(s, 1, 9)
                                            : true;
  if (!styleKept) a.PenStyle = 1;
  const int c = a.PenColor;
  // Colour 10 separates the kinds: a solid keeps it, a line gets 2 instead. Colour 356 is the last
  // one kept and 357 becomes 2.
  const bool colorKept = kind <= entDimension ? Between(c, 1, 9) || Between(c, 101, 356)
                         : kind == entSolid   ? Between(c, 1, 10) || Between(c, 101, 356)
                                              : true;
  if (!colorKept) a.PenColor = 2;
  if (a.Layer > 15) a.Layer = 0;
  if (a.LayerGroup > 15) a.LayerGroup = 0;
  // Below version 351 every width becomes 0. From 351 on 30000 is kept and 30001 becomes 0.
  if (a.PenWidth > 30000 || version < 351) a.PenWidth = 0;
  return a;
}

// Control characters and "^m" dropped, two-byte characters kept whole; a
// text that loses everything becomes one blank.
std::string ExpectedCleaned(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte is tested first, so that a second byte is never taken for a character of its
    // own. In the bytes E0 5E 6D the 5E looks like "^" and the 6D is "m", yet all three stay.
    if (Between(b, 0x80, 0x9F) || Between(b, 0xE0, 0xFD)) {
      // For a lead byte at the very end substr returns just that one byte, so it is kept, and the
      // step of 2 still ends the loop.
      out += s.substr(i, 2);
      i += 2;
    } else if (b == '^' && i + 1 < s.size() && s[i + 1] == 'm') {
      i += 2;
    } else {
      // The byte has to be unsigned here: as a negative char, one-byte katakana such as B1 would
      // count as below 0x20 and be lost. 7F is kept too.
      if (b >= 0x20) out += s[i];
      ++i;
    }
  }
  // An empty text stays empty; only one that had bytes and lost them all, such as a single tab,
  // becomes a blank.
  return out.empty() && !s.empty() ? " " : out;
}

Line Expected(std::int32_t v, Line e) {
  e.Attr = ExpectedAttr(entLine, v, e.Attr);
  return e;
}
Arc Expected(std::int32_t v, Arc e) {
  e.Attr = ExpectedAttr(entArc, v, e.Attr);
  return e;
}
Point Expected(std::int32_t v, Point e) {
  e.Attr = ExpectedAttr(entPoint, v, e.Attr);
  // Looks at the style after ExpectedAttr has settled it: a point of style 101 has become style 1
  // by now and loses these three values as well.
  if (e.Attr.PenStyle != 100) e.Code = 0, e.Angle = 0, e.Scale = 0;  // not in the file
  return e;
}
Text Expected(std::int32_t v, Text e) {
  e.Attr = ExpectedAttr(entText, v, e.Attr);
  e.FontName = ExpectedCleaned(e.FontName);
  e.Text = ExpectedCleaned(e.Text);
  return e;
}
// Built from a default Dimension instead of a copy, so that below version 420 SxfMode and the
// auxiliary lines and points hold their defaults. The parts go through their own overloads, since
// each has attributes that follow the rules of its own kind.
Dimension Expected(std::int32_t v, Dimension e) {
  Dimension out;
  out.Attr = ExpectedAttr(entDimension, v, e.Attr);
  out.Line = Expected(v, e.Line);
  out.Text = Expected(v, e.Text);
  if (v >= 420) {
    out.SxfMode = e.SxfMode;
    out.AuxLine1 = Expected(v, e.AuxLine1);
    out.AuxLine2 = Expected(v, e.AuxLine2);
    out.AuxPoint1 = Expected(v, e.AuxPoint1);
    out.AuxPoint2 = Expected(v, e.AuxPoint2);
    out.AuxPoint3 = Expected(v, e.AuxPoint3);
    out.AuxPoint4 = Expected(v, e.AuxPoint4);
  }
  return out;
}
Solid Expected(std::int32_t v, Solid e) {
  e.Attr = ExpectedAttr(entSolid, v, e.Attr);
  // Color counts only with pen colour 10, which ExpectedAttr leaves alone for solids. With any
  // other pen colour the expected value is 0.
  if (e.Attr.PenColor != 10) e.Color = 0;
  return e;
}
BlockInsert Expected(std::int32_t v, BlockInsert e) {
  e.Attr = ExpectedAttr(entBlock, v, e.Attr);
  return e;
}

struct ExpectedObject {
  std::string className;
  std::uint16_t tag;
  std::int32_t number;
  test::JwwRecord record;
};

// The archive's view of numbering: a class takes a number when introduced,
// an object when its tag has been written.
class ModelArchive {
 public:
  explicit ModelArchive(std::int32_t version, std::int32_t dataVersion) : v_(version), data_(dataVersion) {}

  // Appends one object with its tag and number. For two lines followed by an arc, the first line
  // has tag FFFF, its class takes 1 and the object 2; the second line has tag 8001 and number 3;
  // the arc has FFFF again, its class takes 4 and the object 5.
  void Object(const std::string& className, test::JwwRecord record, std::vector<ExpectedObject>& out) {
    std::uint16_t tag = 0xFFFF;
    if (classes_.contains(className)) {
      tag = static_cast<std::uint16_t>(0x8000 | classes_[className]);
    } else {
      // The class must take its number before the object does, or every later tag and number would
      // be off.
      classes_[className] = next_++;
    }
    out.push_back({className, tag, next_++, std::move(record)});
  }

  // Call it once for each definition, after the drawing's entities and before that definition's
  // members, because it advances the same counter as Object. The first call uses two numbers, one
  // for the class and one for the definition; later calls use one.
  std::int32_t DefinitionNumber() {
    if (!classes_.contains("CDataList")) classes_["CDataList"] = next_++;
    return next_++;
  }

  // Follows the first count references in list order, not the record arrays. A record referred to
  // twice becomes two objects with different numbers, and one without a reference gives none. The
  // count must not exceed the length of the list.
  void Entities(const EntityArrays& a, std::int32_t count, std::vector<ExpectedObject>& out) {
    for (std::int32_t i = 0; i < count; ++i) {
      const EntityRef ref = a.EntityList[static_cast<std::size_t>(i)];
      const auto at = static_cast<std::size_t>(ref.Index);
      switch (ref.Kind) {
        case entLine: Object("CDataSen", Expected(v_, a.Lines[at]), out); break;
        case entArc: Object("CDataEnko", Expected(v_, a.Arcs[at]), out); break;
        case entPoint: Object("CDataTen", Expected(v_, a.Points[at]), out); break;
        case entText: Object("CDataMoji", Expected(v_, a.Texts[at]), out); break;
        case entSolid: Object("CDataSolid", Expected(v_, a.Solids[at]), out); break;
        case entBlock: Object("CDataBlock", Expected(v_, a.Blocks[at]), out); break;
        case entDimension: {
          const Dimension& d = a.Dimensions[at];
          Object("CDataSunpou", Expected(v_, d), out);
          // Below version 420 the dimension record has no place for the auxiliary parts, so they
          // follow it as six objects of their own, which makes seven for one dimension. Data from
          // before 420, or an SxfMode of 0, gives the dimension alone.
          if (v_ < 420 && data_ >= 420 && d.SxfMode != 0) {
            Point third = d.AuxPoint3, fourth = d.AuxPoint4;
            // Only the third and fourth point are marked temporary; the first two keep the value
            // they came with. The change is made on copies, as the drawing is also the source for
            // the other versions.
            third.Temporary = fourth.Temporary = 1;
            Object("CDataSen", Expected(v_, d.AuxLine1), out);
            Object("CDataSen", Expected(v_, d.AuxLine2), out);
            Object("CDataTen", Expected(v_, d.AuxPoint1), out);
            Object("CDataTen", Expected(v_, d.AuxPoint2), out);
            Object("CDataTen", Expected(v_, third), out);
            Object("CDataTen", Expected(v_, fourth), out);
          }
          break;
        }
      }
    }
  }

 private:
  std::int32_t v_, data_;
  std::map<std::string, std::int32_t> classes_;
  // One counter for classes and objects together. It runs on through the drawing's entities and
  // all definitions, so one model has to serve a whole file, in file order.
  std::int32_t next_ = 1;
};

// ---- Comparing: every field in one line, doubles by their bits.

class Describer {
 public:
  std::string out;

  Describer& operator<<(const char* word) {
    out += word;
    return *this;
  }
  Describer& operator<<(std::int64_t n) {
    // The longest 64-bit number takes 20 characters with its sign, so to_chars has room and its
    // error code needs no check.
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
    out += ' ';
    return *this;
  }
  // Without this overload a plain int would be ambiguous between the 64-bit integer and the double
  // version.
  Describer& operator<<(std::int32_t n) { return *this << std::int64_t{n}; }
  // Comparing doubles directly would fail on NaN, which is unequal to itself, and would let 0.0
  // pass for -0.0. As bits 1.0 reads 3ff0000000000000, and equal text means the same eight bytes.
  Describer& operator<<(double d) {
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, std::bit_cast<std::uint64_t>(d), 16).ptr);
    out += ' ';
    return *this;
  }
  // The random names contain zero bytes, line breaks and lone lead bytes, which would garble a
  // failure message if they were printed as they are.
  Describer& operator<<(const std::string& text) {
    out += '"' + test::Hex(text) + "\" ";
    return *this;
  }
  Describer& operator<<(const Attributes& a) {
    return *this << "(" << a.Group << std::int64_t{a.PenStyle} << std::int64_t{a.PenColor} << std::int64_t{a.PenWidth}
                 << std::int64_t{a.Layer} << std::int64_t{a.LayerGroup} << std::int64_t{a.Flags} << ") ";
  }
  Describer& operator<<(const Line& e) { return *this << "line " << e.Attr << e.StartX << e.StartY << e.EndX << e.EndY; }
  Describer& operator<<(const Arc& e) {
    return *this << "arc " << e.Attr << e.CenterX << e.CenterY << e.Radius << e.StartAngle << e.ArcAngle
                 << e.TiltAngle << e.Flatness << e.FullCircle;
  }
  // Code, Angle and Scale are printed whatever the style is. That is why Expected sets them to 0
  // where the file does not hold them; a leftover random value would show up as a difference.
  Describer& operator<<(const Point& e) {
    return *this << "point " << e.Attr << e.X << e.Y << e.Temporary << e.Code << e.Angle << e.Scale;
  }
  Describer& operator<<(const Text& e) {
    return *this << "text " << e.Attr << e.StartX << e.StartY << e.EndX << e.EndY << e.TextType << e.SizeX
                 << e.SizeY << e.Spacing << e.Angle << e.FontName << e.Text;
  }
  Describer& operator<<(const Dimension& e) {
    return *this << "dimension " << e.Attr << "[" << e.Line << "] [" << e.Text << "] " << std::int64_t{e.SxfMode}
                 << "[" << e.AuxLine1 << "] [" << e.AuxLine2 << "] [" << e.AuxPoint1 << "] [" << e.AuxPoint2
                 << "] [" << e.AuxPoint3 << "] [" << e.AuxPoint4 << "]";
  }
  Describer& operator<<(const Solid& e) {
    return *this << "solid " << e.Attr << e.StartX << e.StartY << e.EndX << e.EndY << e.Point2X << e.Point2Y
                 << e.Point3X << e.Point3Y << e.Color;
  }
  Describer& operator<<(const BlockInsert& e) {
    return *this << "block " << e.Attr << e.X << e.Y << e.ScaleX << e.ScaleY << e.Angle << e.BlockNumber;
  }
};

template <typename T>
std::string Describe(const T& value) {
  Describer d;
  d << value;
  return d.out;
}

// The number and tag stand in the same line as the fields, so one string comparison covers the
// whole object. std::visit picks the operator for the type that the record holds.
std::string Describe(const std::string& className, std::uint16_t tag, std::int32_t number, const test::JwwRecord& r) {
  Describer d;
  d << className.c_str() << " tag " << std::int64_t{tag} << "number " << std::int64_t{number} << ": ";
  std::visit([&](const auto& e) { d << e; }, r);
  return d.out;
}

// ---- Random drawings.

class RandomDrawing {
 public:
  // The seed decides the whole drawing, so a failure can be repeated from the seed in its message,
  // given the same standard library. An added or removed draw changes everything drawn after it.
  explicit RandomDrawing(unsigned seed) : rng_(seed) {}

  Document Make() {
    Document doc = test::SizedDocument();
    // 0 has two of the six places, so about a third of the drawings count as data from before 420,
    // whose dimensions are not split for older versions.
    doc.Header.DataVersion = Pick({0, 0, 420, 600, 700, Int(420, 100000)});
    Fill(doc, Int(0, 25));
    // The count is often smaller than the list, which shows whether the writer stops at the count
    // and leaves the rest out.
    doc.Header.EntityCount = Int(0, static_cast<int>(doc.EntityList.size()));
    const int defs = Int(0, 4);
    for (int j = 0; j < defs; ++j) {
      BlockDefinition def;
      def.Attr = Attr();
      // Up to four definitions share the numbers 1 to 5, so the same number can occur twice in one
      // drawing.
      def.Number = Int(1, 5);
      def.Referenced = Int(0, 1);
      def.Time = static_cast<std::int32_t>(rng_());
      def.Name = Name();
      Fill(def, Int(0, 8));
      def.EntityCount = Int(0, static_cast<int>(def.EntityList.size()));
      doc.BlockDefs.push_back(def);
    }
    // May be less than the number of definitions made; the ones beyond it must not turn up in the
    // file.
    doc.Header.BlockDefCount = Int(0, defs);
    return doc;
  }

 private:
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(int percent) { return Int(1, 100) <= percent; }
  // All values are worked out before one is chosen, so an Int call inside the list uses up a draw
  // even when another value wins.
  int Pick(std::initializer_list<int> values) { return values.begin()[Int(0, static_cast<int>(values.size()) - 1)]; }

  double Real() {
    // Any bit pattern at all. The cast to 64 bits comes before the shift, because shifting a
    // 32-bit value by 32 would be undefined.
    if (Chance(5)) return std::bit_cast<double>(static_cast<std::uint64_t>(rng_()) << 32 | rng_());  // NaN, infinity, ...
    return std::uniform_real_distribution<double>(-1e4, 1e4)(rng_);
  }

  Attributes Attr() {
    Attributes a;
    a.Group = Chance(80) ? Int(0, 20) : static_cast<std::int32_t>(rng_());
    // The listed styles sit on both sides of the limits in ExpectedAttr, such as 9, 10 and 11 or
    // 62 and 63. Even draws from 0 to 255 would seldom hit them.
    a.PenStyle = static_cast<std::uint8_t>(
        Chance(70) ? Pick({0, 1, 2, 9, 10, 11, 19, 20, 30, 31, 35, 44, 45, 46, 50, 62, 63, 99, 100, 101, 255})
                   : Int(0, 255));
    // Chosen around the colour limits in the same way: 9 and 10, 100 and 101, 116 and 117, 356 and
    // 357.
    a.PenColor = static_cast<std::uint16_t>(
        Chance(70) ? Pick({0, 1, 5, 9, 10, 11, 100, 101, 107, 116, 117, 200, 356, 357, 500, 65535}) : Int(0, 65535));
    a.PenWidth = static_cast<std::uint16_t>(Pick({0, 1, 300, 30000, 30001, 65535, Int(0, 65535)}));
    a.Layer = static_cast<std::uint16_t>(Pick({0, 7, 15, 16, 65535, Int(0, 20)}));
    a.LayerGroup = static_cast<std::uint16_t>(Pick({0, 9, 15, 16, 65535, Int(0, 20)}));
    a.Flags = static_cast<std::uint16_t>(Int(0, 65535));
    return a;
  }

  // Bytes of every kind: letters, blanks, control characters, "^m" and
  // "^M", two-byte characters (some with a control or "m" second byte),
  // one-byte katakana, and a lead byte left alone at the end.
  std::string Name() {
    // The zero byte needs the count and character form, since a string made from the literal "\0"
    // would be empty.
    static const std::string pieces[] = {"a", "Z", " ", "^", "m", "^m", "^M", "\t", "\n", std::string(1, '\0'),
                                   "\x1F", "\x7F", "\x95\x5C", "\x81\x40", "\x83\x6D", "\x88\x1F", "\xE0\x5E",
                                   "\xFD\x41", "\x80\x61", "\xB1", "\xDF", "\xFE", "\xFF", ",", "."};
    std::string s;
    // Most names have at most 8 pieces and may be empty. Three in a hundred have 250 to 300 pieces
    // of one or two bytes each, to try long strings as well.
    const int n = Chance(3) ? Int(250, 300) : Int(0, 8);
    for (int i = 0; i < n; ++i) {
      s += pieces[Int(0, static_cast<int>(std::size(pieces)) - 1)];
    }
    if (Chance(10)) s += "\x95";
    return s;
  }

  Line MakeLine() {
    Line e;
    e.Attr = Attr();
    e.StartX = Real(), e.StartY = Real(), e.EndX = Real(), e.EndY = Real();
    return e;
  }
  Point MakePoint() {
    Point e;
    e.Attr = Attr();
    // Style 100 is the only one with which Code, Angle and Scale survive, and it would come up too
    // rarely by chance to test them.
    if (Chance(40)) e.Attr.PenStyle = 100;
    e.X = Real(), e.Y = Real();
    e.Temporary = Pick({0, 1, 5});
    e.Code = Int(-5, 100), e.Angle = Real(), e.Scale = Real();
    return e;
  }
  Text MakeText() {
    Text e;
    e.Attr = Attr();
    e.StartX = Real(), e.StartY = Real(), e.EndX = Real(), e.EndY = Real();
    e.TextType = Int(0, 12);
    e.SizeX = Real(), e.SizeY = Real(), e.Spacing = Real(), e.Angle = Real();
    e.FontName = Name();
    e.Text = Name();
    return e;
  }

  // Adds one record of a random kind. The cases have to cover all of 1 to 7, because Fill counts
  // on getting one reference for each call.
  void Add(EntityArrays& a) {
    switch (Int(1, 7)) {
      case entLine: test::AddRecord(a, MakeLine()); break;
      case entArc: {
        Arc e;
        e.Attr = Attr();
        e.CenterX = Real(), e.CenterY = Real(), e.Radius = Real(), e.StartAngle = Real(), e.ArcAngle = Real();
        e.TiltAngle = Real(), e.Flatness = Real(), e.FullCircle = Int(0, 1);
        test::AddRecord(a, e);
        break;
      }
      case entPoint: test::AddRecord(a, MakePoint()); break;
      case entText: test::AddRecord(a, MakeText()); break;
      case entDimension: {
        Dimension e;
        e.Attr = Attr();
        e.Line = MakeLine();
        e.Text = MakeText();
        e.SxfMode = static_cast<std::uint16_t>(Pick({0, 0, 1, 3, 65535}));
        e.AuxLine1 = MakeLine(), e.AuxLine2 = MakeLine();
        e.AuxPoint1 = MakePoint(), e.AuxPoint2 = MakePoint(), e.AuxPoint3 = MakePoint(), e.AuxPoint4 = MakePoint();
        test::AddRecord(a, e);
        break;
      }
      case entSolid: {
        Solid e;
        e.Attr = Attr();
        // Gives Color a fair chance to matter, as it is expected back only with pen colour 10.
        if (Chance(40)) e.Attr.PenColor = 10;
        e.StartX = Real(), e.StartY = Real(), e.EndX = Real(), e.EndY = Real();
        e.Point2X = Real(), e.Point2Y = Real(), e.Point3X = Real(), e.Point3Y = Real();
        e.Color = static_cast<std::int32_t>(rng_());
        test::AddRecord(a, e);
        break;
      }
      case entBlock: {  // an insertion of one of the definitions, or of none
        BlockInsert e;
        e.Attr = Attr();
        e.X = Real(), e.Y = Real(), e.ScaleX = Real(), e.ScaleY = Real(), e.Angle = Real();
        e.BlockNumber = Int(0, 6);
        test::AddRecord(a, e);
        break;
      }
    }
  }

  // Records of random kinds; the list then refers to them in a shuffled
  // order, some twice, and some records are left out of it.
  void Fill(EntityArrays& a, int count) {
    for (int i = 0; i < count; ++i) Add(a);
    // With no records the range 0 to count - 1 would be 0 to -1, which the distribution does not
    // allow.
    if (!a.EntityList.empty()) {
      for (int i = Int(0, 3); i > 0; --i) a.EntityList.push_back(a.EntityList[static_cast<std::size_t>(Int(0, count - 1))]);
      std::shuffle(a.EntityList.begin(), a.EntityList.end(), rng_);
      // Cuts the shuffled list at a random length, possibly to nothing, so some records stay in
      // their arrays with no reference to them.
      a.EntityList.resize(static_cast<std::size_t>(Int(0, static_cast<int>(a.EntityList.size()))));
    }
  }

  std::mt19937 rng_;
};

void ExpectObjects(const std::vector<test::ReadObject>& read, const std::vector<ExpectedObject>& expected,
                   const std::string& where) {
  // The sizes must agree before the loop, which uses one index for both lists. A failed ASSERT
  // leaves only this function and not the test that called it, so the caller has to ask HasFailure
  // itself.
  ASSERT_EQ(read.size(), expected.size()) << where;
  for (std::size_t i = 0; i < read.size(); ++i) {
    const ExpectedObject& e = expected[i];
    ASSERT_EQ(Describe(read[i].className, read[i].tag, read[i].number, read[i].record),
              Describe(e.className, e.tag, e.number, e.record))
        << where << ", object " << i;
  }
}

TEST(WriterProperty, RandomDrawingsReadBackAsTheRulesSay) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    const Document original = RandomDrawing(seed).Make();
    Document doc = original;  // the writer cuts member lists to their counts
    // The same doc is written at every version, so from the second one on its member lists are
    // already cut. The model works from the untouched original and must still agree.
    for (std::int32_t v : kVersions) {
      const std::string where = "seed " + std::to_string(seed) + " at " + std::to_string(v);
      test::ReadDrawing read;
      try {
        read = test::ReadJww(test::FileBytes(doc, v));
      } catch (const std::exception& e) {
        FAIL() << where << ": " << e.what();
      }

      // A new model for each file, as numbering starts again at 1. The calls below follow the
      // file: entities first, then each definition's own number and after it the members.
      ModelArchive model(v, doc.Header.DataVersion);
      std::vector<ExpectedObject> entities;
      model.Entities(original, original.Header.EntityCount, entities);
      ExpectObjects(read.entities, entities, where);

      ASSERT_EQ(read.blockDefs.size(), static_cast<std::size_t>(original.Header.BlockDefCount)) << where;
      for (std::size_t j = 0; j < read.blockDefs.size(); ++j) {
        const BlockDefinition& def = original.BlockDefs[j];
        const test::ReadBlockDef& got = read.blockDefs[j];
        const std::string at = where + ", definition " + std::to_string(j);
        // This check also moves the model's counter on. Left out or placed after the members, it
        // would make all following numbers wrong.
        EXPECT_EQ(got.number, model.DefinitionNumber()) << at;
        EXPECT_EQ(Describe(got.Attr), Describe(ExpectedAttr(entBlockDef, v, def.Attr))) << at;
        EXPECT_EQ(got.Number, def.Number) << at;
        EXPECT_EQ(got.Referenced, def.Referenced) << at;
        EXPECT_EQ(got.Time, def.Time) << at;
        EXPECT_EQ(got.Name, ExpectedCleaned(def.Name)) << at;
        std::vector<ExpectedObject> members;
        model.Entities(def, def.EntityCount, members);
        ExpectObjects(got.members, members, at);
        // Looks at the document that was written, not at the bytes: writing has shortened its
        // member list to the count.
        EXPECT_EQ(doc.BlockDefs[j].EntityList.size(), static_cast<std::size_t>(def.EntityCount)) << at;
      }
      EXPECT_EQ(read.hasImageSection, v >= 700) << where;
      EXPECT_TRUE(read.images.empty()) << where;
      // Also catches failures from ExpectObjects, whose ASSERTs cannot end this test.
      if (HasFailure()) return;  // one drawing's failures are enough to read
    }
  }
}

// The writer cleans names and texts, and what is left can close up into
// something the cleaning takes away again ("^", a tab and "m" become "^m"):
// a string is written back as it was read only once cleaning leaves it as it
// is.
std::string Settled(std::string s) {
  // Each pass that changes the text removes something, until it is stable or a single blank, so
  // the loop ends. "^", a tab and "m" become "^m", then a blank, which cleaning leaves alone.
  for (std::string cleaned = ExpectedCleaned(s); cleaned != s; cleaned = ExpectedCleaned(s)) s = cleaned;
  return s;
}

void SettleStrings(EntityArrays& a) {
  // Covers all records, with or without a reference in the list. The text inside a dimension is a
  // separate copy and is settled below.
  for (Text& t : a.Texts) t.FontName = Settled(t.FontName), t.Text = Settled(t.Text);
  for (Dimension& d : a.Dimensions) d.Text.FontName = Settled(d.Text.FontName), d.Text.Text = Settled(d.Text.Text);
}

// The reader is the writer's inverse on what the writer writes: a random
// drawing written, read and written again gives the same bytes.
TEST(ReaderProperty, WriteReadWriteGivesTheSameBytes) {
  for (unsigned seed = 1; seed <= 120; ++seed) {
    Document original = RandomDrawing(seed).Make();
    SettleStrings(original);
    for (BlockDefinition& def : original.BlockDefs) {
      def.Name = Settled(def.Name);
      SettleStrings(def);
    }
    for (std::int32_t v : kVersions) {
      const std::string where = "seed " + std::to_string(seed) + " at " + std::to_string(v);
      // A fresh copy for each version, because writing shortens the member lists.
      Document doc = original;
      const std::string first = test::FileBytes(doc, v);
      Document read;
      ReadReport report;
      try {
        ReadJww(std::span(reinterpret_cast<const std::uint8_t*>(first.data()), first.size()), read, &report);
      } catch (const std::exception& e) {
        FAIL() << where << ": " << e.what();
      }
      EXPECT_EQ(report.Version, v) << where;
      EXPECT_EQ(report.Warnings, 0u) << where;
      const std::string second = test::FileBytes(read, v);
      // mismatch gets no end for the second range, so a shorter second file would be read past its
      // end. The sizes therefore have to be equal first.
      ASSERT_EQ(second.size(), first.size()) << where;
      const auto diff = std::mismatch(first.begin(), first.end(), second.begin());
      ASSERT_TRUE(diff.first == first.end()) << where << ": first difference at byte " << (diff.first - first.begin());
    }
  }
}

}  // namespace
}  // namespace zorvik::jww
