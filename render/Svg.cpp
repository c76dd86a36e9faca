#include "render/Svg.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "jww/ImageText.hpp"
#include "jww/PaperCodes.hpp"
#include "text/Encoding.hpp"

namespace zorvik::render {
namespace {

using jww::Attributes;
using jww::Document;

constexpr double kPi = std::numbers::pi;

struct Vec {
  double x = 0, y = 0;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y}; }
double Length(Vec a) { return std::hypot(a.x, a.y); }

// x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  Vec Apply(Vec p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  Vec Linear(Vec v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  double Determinant() const { return a * d - b * c; }
  bool Finite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e) &&
           std::isfinite(f);
  }
};

// outer after inner.
Affine Compose(const Affine& outer, const Affine& inner) {
  return {outer.a * inner.a + outer.c * inner.b,           outer.b * inner.a + outer.d * inner.b,
          outer.a * inner.c + outer.c * inner.d,           outer.b * inner.c + outer.d * inner.d,
          outer.a * inner.e + outer.c * inner.f + outer.e, outer.b * inner.e + outer.d * inner.f + outer.f};
}

// Moves by (x, y), turns by angle (radians, anticlockwise), scales by (sx, sy):
// a block insertion's placement of its definition.
Affine Placement(double x, double y, double angle, double sx, double sy) {
  const double cs = std::cos(angle), sn = std::sin(angle);
  return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
}

// The drawing's millimetres, y upwards, to the picture's, y downwards.
constexpr Affine kSheetFrame{1, 0, 0, -1, 0, 0};

Vec Direction(double radians) { return {std::cos(radians), std::sin(radians)}; }

double Degrees(double radians) { return radians * 180.0 / kPi; }

std::string ColorText(std::int32_t colorref) {
  constexpr std::string_view kHex = "0123456789abcdef";
  const auto bits = static_cast<std::uint32_t>(colorref);
  std::string out = "#";
  for (const std::uint32_t channel : {bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF}) {
    out += kHex[channel >> 4];
    out += kHex[channel & 0xF];
  }
  return out;
}

// XML text for a UTF-8 string: markup characters as references, and the
// control characters XML cannot carry (a damaged text's stray bytes) as U+FFFD.
void AppendEscaped(std::string& out, std::string_view utf8) {
  const auto plain = [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= 0x20 ? c != '&' && c != '<' && c != '>' && c != '"' : c == '\t';
  };
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t run = i;
    while (run < utf8.size() && plain(utf8[run])) ++run;
    out.append(utf8, i, run - i);
    if (run == utf8.size()) break;
    switch (utf8[run]) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += "\xEF\xBF\xBD";
    }
    i = run + 1;
  }
}

// Jw_cad's line type patterns: a 32-bit dot pattern of which the top UnitDots
// bits repeat, a set bit drawn, a clear one not.
struct DotPattern {
  std::uint32_t Bits = 0;
  std::int32_t UnitDots = 0;
  std::int32_t Pitch = 0;  // screen dots per pattern bit
};

// The dash and gap lengths of one period, in pattern bits, starting with the
// first dash that follows a gap (SVG dash arrays begin with a dash). Empty for
// a pattern that is all dash (or nothing usable: drawn solid as well).
std::vector<int> DashRuns(std::uint32_t bits, int unit) {
  if (unit < 1 || unit > 32) return {};
  const auto bit = [&](int i) { return (bits >> (31 - ((i % unit + unit) % unit))) & 1u; };
  int start = -1;
  for (int i = 0; i < unit; ++i)
    if (bit(i) && !bit(i - 1)) {
      start = i;
      break;
    }
  if (start < 0) return {};  // all set, or all clear
  std::vector<int> runs;
  for (int i = 0; i < unit; ++i) {
    if (i == 0 || bit(start + i) != bit(start + i - 1))
      runs.push_back(1);
    else
      ++runs.back();
  }
  return runs;
}

// "256 MiB", or a number of bytes when that is not whole mebibytes.
std::string SizeText(std::size_t bytes) {
  if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
    return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

[[noreturn]] void TooManyBytes(const SvgOptions& options) {
  throw PictureTooLarge("the picture would be larger than " + SizeText(options.MaxBytes) +
                        " (block insertions that insert blocks multiply)");
}

[[noreturn]] void TooManyBlockEntities(const SvgOptions& options) {
  throw PictureTooLarge("its block insertions stand for more than " + std::to_string(options.MaxBlockEntities) +
                        " entities");
}

// Valid UTF-8: each stretch of bytes that is not becomes U+FFFD.
std::string ValidUtf8(std::string_view bytes) {
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(bytes);
  return text::Utf16ToUtf8(text::Utf8ToUtf16(bytes));
}

class SvgWriter {
 public:
  SvgWriter(const Document& doc, const SvgOptions& options, const std::function<void(std::string_view)>& write)
      : doc_(doc),
        options_(options),
        sheet_(options.Sheet ? *options.Sheet : jww::SheetOfPaperCode(doc.Header.PaperSize)),
        write_(write) {
    dot_ = std::max(sheet_.Width, sheet_.Height) / 1000.0;
    if (!(dot_ > 0) || !std::isfinite(dot_)) dot_ = 0.4;
    const std::int32_t defs =
        std::clamp<std::int32_t>(doc.Header.BlockDefCount, 0, static_cast<std::int32_t>(doc.BlockDefs.size()));
    for (std::int32_t i = 0; i < defs; ++i) blockDefs_.emplace(doc.BlockDefs[static_cast<std::size_t>(i)].Number, i);
  }

  void Render(SvgReport* report) {
    const std::int32_t count =
        std::clamp<std::int32_t>(doc_.Header.EntityCount, 0, static_cast<std::int32_t>(doc_.EntityList.size()));
    CheckCost(count);
    body_.reserve(2 * kPiece);
    Head();
    for (std::int32_t i = 0; i < count; ++i) {
      const jww::EntityRef& ref = doc_.EntityList[static_cast<std::size_t>(i)];
      const Attributes* attr = AttributesOf(doc_, ref);
      if (!attr) {
        ++report_.Skipped;
        continue;
      }
      if (Hidden(*attr)) continue;
      DrawEntity(doc_, ref, kSheetFrame);
    }
    body_ += "</g>\n</svg>\n";
    Flush();
    if (report) *report = report_;
  }

 private:
  // --- the drawing's tables ---

  bool Hidden(const Attributes& attr) const {
    const std::size_t group = attr.LayerGroup, layer = group * 16 + attr.Layer;
    if (group < doc_.LayerGroups.size() && doc_.LayerGroups[group].State == 0) return true;
    return attr.Layer < 16 && layer < doc_.Layers.size() && doc_.Layers[layer].State == 0;
  }

  // The pen of a colour number: 1-9 from the pen table, 101-356 from the
  // extended one; nothing for any other number.
  struct PenLook {
    std::int32_t Color = 0;
    std::int32_t Width = 1;
  };
  std::optional<PenLook> PenOf(std::uint16_t number) const {
    if (number >= 1 && number <= 9 && number < doc_.Colors.size())
      return PenLook{doc_.Colors[number].ScreenColor, doc_.Colors[number].ScreenWidth};
    if (number >= 101 && number <= 356 && number - 100u < doc_.ColorsEx.size()) {
      const jww::ExtendedPen& pen = doc_.ColorsEx[number - 100u];
      return PenLook{pen.ScreenColor, pen.ScreenWidth};
    }
    return std::nullopt;
  }

  const std::string& ColorOf(const Attributes& attr) {
    auto [at, added] = colors_.try_emplace(attr.PenColor);
    if (added) {
      const auto pen = PenOf(attr.PenColor);
      at->second = ColorText(pen ? pen->Color : 0);
    }
    return at->second;
  }

  double StrokeWidth(const Attributes& attr) const {
    const auto pen = PenOf(attr.PenColor);
    const std::int32_t dots = pen ? std::clamp(pen->Width, 1, 50) : 1;
    return dots * dot_;
  }

  // Line types 2-9 and the double-length types 6-9 (line types 16-19) have
  // dot patterns; the solid line, the random lines and anything unknown are
  // drawn solid.
  std::optional<DotPattern> PatternOf(std::uint8_t style) const {
    if (style >= 2 && style <= 9 && style - 2u < doc_.LineTypes.size()) {
      const jww::LineType& type = doc_.LineTypes[style - 2u];
      return DotPattern{static_cast<std::uint32_t>(type.Pattern), type.UnitDots, type.Pitch};
    }
    if (style >= 16 && style <= 19 && style - 16u < doc_.DoubleLineTypes.size()) {
      const jww::DoubleLineType& type = doc_.DoubleLineTypes[style - 16u];
      return DotPattern{static_cast<std::uint32_t>(type.Pattern), type.UnitDots, type.Pitch};
    }
    return std::nullopt;
  }

  // --- output primitives ---

  std::string& out() { return *out_; }

  void Num(double v) {
    if (!std::isfinite(v)) {
      bad_ = true;
      v = 0;
    }
    // Micrometres are finer than any picture shows; a fixed number of
    // decimals keeps the output the same on every system.
    std::array<char, 400> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::fixed, 3);
    if (result.ec != std::errc()) {
      bad_ = true;
      out() += '0';
      return;
    }
    std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    while (text.back() == '0') text.remove_suffix(1);
    if (text.back() == '.') text.remove_suffix(1);
    if (text == "-0") text = "0";
    out() += text;
  }

  void Attr(std::string_view name, double v) {
    out() += ' ';
    out() += name;
    out() += "=\"";
    Num(v);
    out() += '"';
  }

  void Attr(std::string_view name, std::string_view text) {
    out() += ' ';
    out() += name;
    out() += "=\"";
    AppendEscaped(out(), text);
    out() += '"';
  }

  void Point(Vec p) {
    Num(p.x);
    out() += ',';
    Num(p.y);
  }
  // A polygon's points: "x,y x,y ...".
  void Points(const std::array<Vec, 4>& corners) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
      if (i) out() += ' ';
      Point(corners[i]);
    }
  }

  // An element is written in full and then taken back when one of its
  // numbers was not finite, so a damaged value costs that element only.
  void Begin() {
    start_ = out().size();
    bad_ = false;
  }
  void End() {
    if (bad_) {
      out().resize(start_);
      ++report_.Skipped;
      return;
    }
    ++report_.Drawn;
    if (body_.size() >= kPiece) Flush();
  }

  // Hands the elements made so far to the caller: only between elements,
  // since an element may still be taken back until its End.
  void Flush() {
    if (body_.size() > options_.MaxBytes - std::min(written_, options_.MaxBytes)) TooManyBytes(options_);
    write_(body_);
    written_ += body_.size();
    body_.clear();
  }

  // The stroke attributes of a pen and line type, made once per pair.
  void Stroke(const Attributes& attr) {
    auto [at, added] = strokes_.try_emplace(attr.PenColor << 8 | attr.PenStyle);
    if (added) {
      std::string* element = out_;
      out_ = &at->second;
      out() += " stroke=\"";
      out() += ColorOf(attr);
      out() += '"';
      Attr("stroke-width", StrokeWidth(attr));
      const auto pattern = PatternOf(attr.PenStyle);
      const std::vector<int> runs = pattern ? DashRuns(pattern->Bits, pattern->UnitDots) : std::vector<int>{};
      if (!runs.empty()) {
        const double bitLength = std::clamp(pattern->Pitch, 1, 64) * dot_;
        out() += " stroke-dasharray=\"";
        for (std::size_t i = 0; i < runs.size(); ++i) {
          if (i) out() += ' ';
          Num(runs[i] * bitLength);
        }
        out() += '"';
      }
      out_ = element;
    }
    out() += at->second;
  }

  // --- entities ---

  static const Attributes* AttributesOf(const jww::EntityArrays& arrays, const jww::EntityRef& ref) {
    if (ref.Index < 0) return nullptr;
    const auto i = static_cast<std::size_t>(ref.Index);
    switch (ref.Kind) {
      case jww::entLine: return i < arrays.Lines.size() ? &arrays.Lines[i].Attr : nullptr;
      case jww::entArc: return i < arrays.Arcs.size() ? &arrays.Arcs[i].Attr : nullptr;
      case jww::entPoint: return i < arrays.Points.size() ? &arrays.Points[i].Attr : nullptr;
      case jww::entText: return i < arrays.Texts.size() ? &arrays.Texts[i].Attr : nullptr;
      case jww::entDimension: return i < arrays.Dimensions.size() ? &arrays.Dimensions[i].Attr : nullptr;
      case jww::entSolid: return i < arrays.Solids.size() ? &arrays.Solids[i].Attr : nullptr;
      case jww::entBlock: return i < arrays.Blocks.size() ? &arrays.Blocks[i].Attr : nullptr;
    }
    return nullptr;
  }

  // m maps the entity's coordinates to the picture's.
  void DrawEntity(const jww::EntityArrays& arrays, const jww::EntityRef& ref, const Affine& m) {
    const auto i = static_cast<std::size_t>(ref.Index);
    switch (ref.Kind) {
      case jww::entLine: return DrawLine(arrays.Lines[i], arrays.Lines[i].Attr, m);
      case jww::entArc: return DrawArc(arrays.Arcs[i], m);
      case jww::entPoint: return DrawPoint(arrays.Points[i], arrays.Points[i].Attr, m);
      case jww::entText: return DrawText(arrays.Texts[i], arrays.Texts[i].Attr, m);
      case jww::entDimension: return DrawDimension(arrays.Dimensions[i], m);
      case jww::entSolid: return DrawSolid(arrays.Solids[i], m);
      case jww::entBlock: return DrawBlock(arrays.Blocks[i], m);
    }
  }

  void DrawLine(const jww::Line& line, const Attributes& attr, const Affine& m) {
    const Vec p1 = m.Apply({line.StartX, line.StartY}), p2 = m.Apply({line.EndX, line.EndY});
    Begin();
    out() += "<line";
    Attr("x1", p1.x);
    Attr("y1", p1.y);
    Attr("x2", p2.x);
    Attr("y2", p2.y);
    Stroke(attr);
    out() += "/>\n";
    End();
  }

  // An arc of a circle or an ellipse: the centre, the radius along the major
  // axis, the minor axis as Flatness times the radius, the major axis turned
  // by TiltAngle; StartAngle and ArcAngle are angles of the ellipse's
  // parameter, all in radians. Its picture under m is again an ellipse, whose
  // axes are the square roots of the eigenvalues of L L^T.
  void DrawArc(const jww::Arc& arc, const Affine& m) {
    // A flatness of 0 is no ellipse Jw_cad draws; it is an unset circle.
    const double flatness = arc.Flatness == 0 ? 1.0 : arc.Flatness;
    const double ct = std::cos(arc.TiltAngle), st = std::sin(arc.TiltAngle);
    const Affine shape{ct * arc.Radius, st * arc.Radius, -st * arc.Radius * flatness, ct * arc.Radius * flatness,
                       arc.CenterX,     arc.CenterY};
    const Affine l = Compose(m, shape);
    const double p = l.a, q = l.c, r = l.b, s = l.d;
    const double a = p * p + q * q, b = p * r + q * s, c = r * r + s * s;
    const double mean = (a + c) / 2, spread = std::hypot((a - c) / 2, b);
    const double rx = std::sqrt(mean + spread), ry = std::sqrt(std::max(0.0, mean - spread));
    const bool round = spread <= 1e-12 * mean;
    // Half the angle of atan2 lies in [-90, 90]; the two ends are one axis.
    double rotation = round ? 0.0 : Degrees(0.5 * std::atan2(2 * b, a - c));
    if (rotation <= -90 + 1e-9) rotation += 180;
    const Vec centre{l.e, l.f};
    const bool full = arc.FullCircle != 0 || std::abs(arc.ArcAngle) >= 2 * kPi;

    Begin();
    if (full && round) {
      out() += "<circle";
      Attr("cx", centre.x);
      Attr("cy", centre.y);
      Attr("r", rx);
    } else if (full) {
      out() += "<ellipse";
      Attr("cx", centre.x);
      Attr("cy", centre.y);
      Attr("rx", rx);
      Attr("ry", ry);
      if (rotation != 0) {
        out() += " transform=\"rotate(";
        Num(rotation);
        out() += ' ';
        Point(centre);
        out() += ")\"";
      }
    } else {
      const Vec from = l.Apply(Direction(arc.StartAngle)), to = l.Apply(Direction(arc.StartAngle + arc.ArcAngle));
      // SVG's sweep flag 1 runs towards increasing angles of its own y-down
      // frame; the parameter runs that way when L keeps the orientation.
      const bool sweep = (l.Determinant() > 0) == (arc.ArcAngle > 0);
      const bool large = std::abs(arc.ArcAngle) > kPi;
      out() += "<path d=\"M";
      Point(from);
      out() += " A";
      Num(rx);
      out() += ' ';
      Num(ry);
      out() += ' ';
      Num(rotation);
      out() += large ? " 1" : " 0";
      out() += sweep ? " 1 " : " 0 ";
      Point(to);
      out() += '"';
    }
    Stroke(arc.Attr);
    out() += "/>\n";
    End();
  }

  void DrawPoint(const jww::Point& point, const Attributes& attr, const Affine& m) {
    if (point.Temporary != 0) return;
    const Vec p = m.Apply({point.X, point.Y});
    Begin();
    out() += "<circle";
    Attr("cx", p.x);
    Attr("cy", p.y);
    Attr("r", 1.5 * dot_);
    out() += " fill=\"";
    out() += ColorOf(attr);
    out() += "\"/>\n";
    End();
  }

  // The font list of a font name: the name itself, then Japanese fonts of
  // Windows, Linux and macOS. Made once per name.
  const std::string& FontFamily(const std::string& sjisName) {
    auto [at, added] = fonts_.try_emplace(sjisName);
    if (added) {
      std::string family;
      for (const char c : Utf8(sjisName))
        if (c != '\'' && c != '"' && c != '\\' && c != ';' && c != '<' && c != '>') family += c;
      if (!family.empty()) family = "'" + family + "', ";
      at->second = family + "'MS Gothic', 'IPAGothic', 'Noto Sans CJK JP', 'Hiragino Kaku Gothic ProN', sans-serif";
    }
    return at->second;
  }

  // Shift-JIS to UTF-8; ASCII is the same in both.
  static std::string Utf8(std::string_view sjis) {
    if (std::all_of(sjis.begin(), sjis.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      return std::string(sjis);
    return text::SjisToUtf8(sjis);
  }

  // A text line: x, y the point on its base line, angle in degrees in the
  // picture's frame, height the character height, length the base line's
  // length to fit (0: the font's own).
  void TextElement(Vec at, double angle, double height, double length, const std::string& color,
                   const std::string& family, std::string_view utf8, bool centred) {
    out() += "<text";
    Attr("x", at.x);
    Attr("y", at.y);
    if (std::abs(angle) > 1e-9) {
      out() += " transform=\"rotate(";
      Num(angle);
      out() += ' ';
      Point(at);
      out() += ")\"";
    }
    Attr("font-size", height);
    Attr("font-family", family);
    out() += " fill=\"" + color + '"';
    if (centred) out() += " text-anchor=\"middle\"";
    if (length > 0) {
      Attr("textLength", length);
      out() += " lengthAdjust=\"spacingAndGlyphs\"";
    }
    out() += " xml:space=\"preserve\">";
    AppendEscaped(out(), utf8);
    out() += "</text>\n";
  }

  void DrawText(const jww::Text& t, const Attributes& attr, const Affine& m) {
    if (jww::IsImageText(t.Text)) return DrawImageFrame(t, attr, m);
    const double angle = t.Angle * kPi / 180.0;
    const Vec along = m.Linear(Direction(angle)), up = m.Linear(Direction(angle + kPi / 2));
    const double upLength = Length(up);
    const double height = std::abs(t.SizeY) * upLength;  // SVG refuses a negative size
    // Jw_cad's base line is the bottom of the characters; the font's lies
    // about an eighth of the height above it.
    const Vec start = m.Apply({t.StartX, t.StartY}), end = m.Apply({t.EndX, t.EndY});
    const Vec at = upLength > 0 ? start + (0.12 * height / upLength) * up : start;
    const double length = Length(end - start);
    Begin();
    TextElement(at, Degrees(std::atan2(along.y, along.x)), height, length, ColorOf(attr), FontFamily(t.FontName),
                Utf8(t.Text), false);
    End();
  }

  // An image-insertion text "^@BM" name "," width ["," height ...]: the image
  // lies on the text's start point, width (and height, or the proportions of
  // a landscape A sheet) in sheet millimetres, turned with the text. Drawn
  // as its frame with the image's name inside.
  void DrawImageFrame(const jww::Text& t, const Attributes& attr, const Affine& m) {
    const jww::ImageTextParts parts = jww::ParseImageText(t.Text);
    const std::string_view name = parts.Image;
    const std::vector<double>& numbers = parts.Numbers;
    const double width = !numbers.empty() && numbers[0] > 0 ? numbers[0] : 100.0;
    const double height = numbers.size() > 1 && numbers[1] > 0 ? numbers[1] : width / std::numbers::sqrt2;

    const double angle = t.Angle * kPi / 180.0;
    const Vec origin{t.StartX, t.StartY};
    const Vec across = width * Direction(angle), up = height * Direction(angle + kPi / 2);
    const std::array<Vec, 4> corners = {m.Apply(origin), m.Apply(origin + across), m.Apply(origin + across + up),
                                        m.Apply(origin + up)};
    const std::string& color = ColorOf(attr);

    Begin();
    out() += "<g class=\"image\">\n<polygon points=\"";
    Points(corners);
    out() += '"';
    out() += " stroke=\"" + color + '"';
    Attr("stroke-width", dot_);
    out() += "/>\n";

    // The name, centred in the frame, as large as fits a tenth of its height
    // and eight tenths of its width (ASCII at about 0.6 of the height).
    const std::string utf8 = Utf8(name);
    double ems = 0;
    for (const char c : utf8) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x80)
        ems += 0.6;
      else if ((u & 0xC0) != 0x80)
        ems += 1.0;
    }
    const double frameWidth = Length(corners[1] - corners[0]), frameHeight = Length(corners[3] - corners[0]);
    const double size = std::min(0.1 * frameHeight, 0.8 * frameWidth / std::max(ems, 1.0));
    const Vec along = corners[1] - corners[0];
    const Vec centre = 0.5 * (corners[0] + corners[2]);
    const Vec down = frameHeight > 0 ? (1 / frameHeight) * (corners[0] - corners[3]) : Vec{0, 1};
    TextElement(centre + (0.35 * size) * down, Degrees(std::atan2(along.y, along.x)), size, 0, color, FontFamily({}),
                utf8, true);
    out() += "</g>\n";
    End();
  }

  // A dimension: its line and its value, and for the dimensions of the
  // SXF mode its extension lines and end points as well. A part without a
  // colour of its own takes the dimension's.
  void DrawDimension(const jww::Dimension& dim, const Affine& m) {
    const auto own = [&](const Attributes& part) { return part.PenColor != 0 ? part : dim.Attr; };
    out() += "<g class=\"dimension\">\n";
    DrawLine(dim.Line, own(dim.Line.Attr), m);
    DrawText(dim.Text, own(dim.Text.Attr), m);
    if (dim.SxfMode != 0) {
      for (const jww::Line* aux : {&dim.AuxLine1, &dim.AuxLine2})
        if (aux->StartX != aux->EndX || aux->StartY != aux->EndY) DrawLine(*aux, own(aux->Attr), m);
      for (const jww::Point* aux : {&dim.AuxPoint1, &dim.AuxPoint2, &dim.AuxPoint3, &dim.AuxPoint4})
        DrawPoint(*aux, own(aux->Attr), m);
    }
    out() += "</g>\n";
  }

  // Solids are filled quadrilaterals with the corners in the order start,
  // end, second, third point, round the edge that starts at start and ends
  // at end; a triangle repeats its last corner.
  void DrawSolid(const jww::Solid& solid, const Affine& m) {
    const std::array<Vec, 4> corners = {m.Apply({solid.StartX, solid.StartY}), m.Apply({solid.EndX, solid.EndY}),
                                        m.Apply({solid.Point2X, solid.Point2Y}),
                                        m.Apply({solid.Point3X, solid.Point3Y})};
    Begin();
    out() += "<polygon points=\"";
    Points(corners);
    out() += "\" fill=\"";
    // Colour 10 marks a solid with a colour value of its own.
    out() += solid.Attr.PenColor == 10 ? ColorText(solid.Color) : ColorOf(solid.Attr);
    out() += "\"/>\n";
    End();
  }

  void DrawBlock(const jww::BlockInsert& insert, const Affine& m) {
    const auto found = blockDefs_.find(insert.BlockNumber);
    const bool nested = std::find(drawing_.begin(), drawing_.end(), insert.BlockNumber) != drawing_.end();
    const Affine placed = Compose(m, Placement(insert.X, insert.Y, insert.Angle, insert.ScaleX, insert.ScaleY));
    if (found == blockDefs_.end() || nested || drawing_.size() >= kMaxNesting || !placed.Finite()) {
      ++report_.Skipped;
      return;
    }
    const jww::BlockDefinition& def = doc_.BlockDefs[static_cast<std::size_t>(found->second)];
    const std::int32_t count =
        std::clamp<std::int32_t>(def.EntityCount, 0, static_cast<std::int32_t>(def.EntityList.size()));
    drawing_.push_back(insert.BlockNumber);
    out() += "<g class=\"block\">\n";
    for (std::int32_t i = 0; i < count; ++i) {
      const jww::EntityRef& ref = def.EntityList[static_cast<std::size_t>(i)];
      if (blockEntities_ >= options_.MaxBlockEntities) TooManyBlockEntities(options_);
      ++blockEntities_;
      if (!AttributesOf(def, ref)) {
        ++report_.Skipped;
        continue;
      }
      DrawEntity(def, ref, placed);
    }
    out() += "</g>\n";
    drawing_.pop_back();
  }

  // --- the picture's cost, before it is drawn ---

  // What drawing a block definition once costs: the entities met in it and
  // its nested definitions, the least number of bytes their picture takes,
  // and how many blocks deep the drawing goes (itself included).
  struct Cost {
    double Entities = 0;
    double Bytes = 0;
    std::size_t Depth = 0;
  };
  // No element of the picture is shorter ("<circle cx=\"0\" cy=\"0\" ...");
  // a block's group takes 23 bytes.
  static constexpr double kLeastElementBytes = 40;
  static constexpr double kLeastGroupBytes = 23;

  // The picture's entities and bytes found from the definitions in one pass
  // over each (a definition's cost is the same wherever it is inserted),
  // and the picture refused at once when they pass a limit: a few kilobytes
  // of nested insertions refused in a moment, before a byte is written. The
  // counts are exact when the insertions neither loop nor nest past the
  // renderer's depth; otherwise nothing is decided here and the limits hold
  // while drawing.
  void CheckCost(std::int32_t count) {
    costs_.assign(doc_.BlockDefs.size(), std::nullopt);
    double entities = 0, bytes = 0;
    for (std::int32_t i = 0; i < count; ++i) {
      const jww::EntityRef& ref = doc_.EntityList[static_cast<std::size_t>(i)];
      const Attributes* attr = AttributesOf(doc_, ref);
      if (!attr || Hidden(*attr)) continue;
      const auto cost = EntryCost(doc_, ref, 0);
      if (!cost) return;
      entities += cost->Entities;
      bytes += cost->Bytes;
    }
    if (entities > static_cast<double>(options_.MaxBlockEntities)) TooManyBlockEntities(options_);
    if (bytes > static_cast<double>(options_.MaxBytes)) TooManyBytes(options_);
  }

  // An entry's cost at nesting depth (the blocks around it); entities counts
  // only those met inside definitions. Nothing when unknown.
  std::optional<Cost> EntryCost(const jww::EntityArrays& arrays, const jww::EntityRef& ref, std::size_t depth) {
    const auto i = static_cast<std::size_t>(ref.Index);
    switch (ref.Kind) {
      case jww::entPoint: return Cost{0, arrays.Points[i].Temporary != 0 ? 0 : kLeastElementBytes, 0};
      case jww::entText: {
        const std::string& t = arrays.Texts[i].Text;
        return Cost{0, kLeastElementBytes + (jww::IsImageText(t) ? 0 : static_cast<double>(t.size())), 0};
      }
      case jww::entBlock: break;
      default: return Cost{0, kLeastElementBytes, 0};
    }
    const jww::BlockInsert& insert = arrays.Blocks[i];
    const auto found = blockDefs_.find(insert.BlockNumber);
    if (found == blockDefs_.end()) return Cost{};
    const auto def = static_cast<std::size_t>(found->second);
    if (!costs_[def]) {
      if (inProgress_.size() < doc_.BlockDefs.size()) inProgress_.resize(doc_.BlockDefs.size());
      if (inProgress_[def] || depth >= kMaxNesting) return std::nullopt;  // a loop, or deeper than drawn
      inProgress_[def] = true;
      const auto cost = DefinitionCost(doc_.BlockDefs[def], depth + 1);
      inProgress_[def] = false;
      if (!cost) return std::nullopt;
      costs_[def] = cost;
    }
    const Cost& cost = *costs_[def];
    if (depth + cost.Depth > kMaxNesting) return std::nullopt;
    return Cost{cost.Entities, kLeastGroupBytes + cost.Bytes, 0};
  }

  std::optional<Cost> DefinitionCost(const jww::BlockDefinition& def, std::size_t depth) {
    const std::int32_t count =
        std::clamp<std::int32_t>(def.EntityCount, 0, static_cast<std::int32_t>(def.EntityList.size()));
    Cost total{static_cast<double>(count), 0, 1};
    for (std::int32_t i = 0; i < count; ++i) {
      const jww::EntityRef& ref = def.EntityList[static_cast<std::size_t>(i)];
      if (!AttributesOf(def, ref)) continue;
      const auto cost = EntryCost(def, ref, depth);
      if (!cost) return std::nullopt;
      total.Entities += cost->Entities;
      total.Bytes += cost->Bytes;
      if (ref.Kind == jww::entBlock) {
        const auto found = blockDefs_.find(def.Blocks[static_cast<std::size_t>(ref.Index)].BlockNumber);
        if (found != blockDefs_.end())
          total.Depth = std::max(total.Depth, 1 + costs_[static_cast<std::size_t>(found->second)]->Depth);
      }
    }
    return total;
  }

  // --- the whole picture ---

  // Everything before the entities: the view, the background, the sheet.
  void Head() {
    // The view: the sheet with a margin of 2 % of its longer side; what lies
    // beyond is out of view, as on the screen.
    const double margin = 0.02 * std::max(sheet_.Width, sheet_.Height);
    const double left = -sheet_.Width / 2 - margin, right = sheet_.Width / 2 + margin;
    const double top = -sheet_.Height / 2 - margin, bottom = sheet_.Height / 2 + margin;
    const double width = right - left, height = bottom - top;

    std::string& svg = body_;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    Num(width);
    svg += "mm\" height=\"";
    Num(height);
    svg += "mm\" viewBox=\"";
    Num(left);
    svg += ' ';
    Num(top);
    svg += ' ';
    Num(width);
    svg += ' ';
    Num(height);
    svg += "\">\n";
    if (!options_.Title.empty()) {
      svg += "<title>";
      AppendEscaped(svg, ValidUtf8(options_.Title));
      svg += "</title>\n";
    }
    svg += "<rect class=\"background\"";
    Attr("x", left);
    Attr("y", top);
    Attr("width", width);
    Attr("height", height);
    svg += " fill=\"";
    svg += doc_.Colors.empty() ? std::string("#ffffff") : ColorText(doc_.Colors[0].ScreenColor);
    svg += "\"/>\n<rect class=\"sheet\"";
    Attr("x", -sheet_.Width / 2);
    Attr("y", -sheet_.Height / 2);
    Attr("width", sheet_.Width);
    Attr("height", sheet_.Height);
    svg += " fill=\"none\" stroke=\"#808080\"";
    Attr("stroke-width", dot_);
    svg += "/>\n<g class=\"drawing\" fill=\"none\">\n";
  }

  static constexpr std::size_t kMaxNesting = 64;
  // The output goes to the caller in pieces of about this size.
  static constexpr std::size_t kPiece = std::size_t{64} << 10;

  const Document& doc_;
  const SvgOptions& options_;
  const render::Sheet sheet_;
  double dot_ = 0;
  std::unordered_map<std::int32_t, std::int32_t> blockDefs_;  // number -> index of the first definition
  std::vector<std::int32_t> drawing_;                         // block numbers being drawn, outermost first
  std::unordered_map<std::uint16_t, std::string> colors_;     // colour number -> "#rrggbb"
  std::unordered_map<std::uint32_t, std::string> strokes_;    // colour number, line type -> stroke attributes
  std::unordered_map<std::string, std::string> fonts_;        // font name -> font list
  std::size_t blockEntities_ = 0;
  std::vector<std::optional<Cost>> costs_;  // per definition, once known
  std::vector<bool> inProgress_;            // definitions whose cost is being found

  const std::function<void(std::string_view)>& write_;
  std::size_t written_ = 0;

  std::string body_;
  std::string* out_ = &body_;
  std::size_t start_ = 0;
  bool bad_ = false;
  SvgReport report_;
};

}  // namespace

void RenderSvg(const jww::Document& doc, const std::function<void(std::string_view)>& write, const SvgOptions& options,
               SvgReport* report) {
  SvgWriter(doc, options, write).Render(report);
}

std::string RenderSvg(const jww::Document& doc, const SvgOptions& options, SvgReport* report) {
  std::string svg;
  RenderSvg(doc, [&](std::string_view piece) { svg += piece; }, options, report);
  return svg;
}

}  // namespace zorvik::render
