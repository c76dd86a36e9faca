#include "render/Svg.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "jww/Entities.hpp"
#include "jww/ImageText.hpp"
#include "text/Encoding.hpp"

namespace zorvik::render {
namespace {


constexpr double kPi = std::numbers::pi;

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y}; }
double Length(Vec a) { return std::hypot(a.x, a.y); }

// The drawing's millimetres, y upwards, to the picture's, y downwards.
constexpr Transform kSheetFrame{1, 0, 0, -1, 0, 0};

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

// "256 MiB", or a number of bytes when that is not whole mebibytes.
std::string SizeText(std::size_t bytes) {
  if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
    return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

[[noreturn]] void TooManyBytes(const SvgOptions& options) {
  throw PictureTooLarge("the picture would be larger than " + SizeText(options.MaxBytes));
}

// Whether a definition of the drawing inserts a block: then a few
// kilobytes of insertions may stand for a picture of any size.
bool InsertsInsertBlocks(const jww::Document& doc, const jww::BlockWalk& walk) {
  for (std::size_t def = 0; def < walk.Count(); ++def)
    for (std::size_t k = 0; k < jww::MembersOf(doc.BlockDefs[def]); ++k)
      if (walk.Child(def, k)) return true;
  return false;
}

// Valid UTF-8: each stretch of bytes that is not becomes U+FFFD.
std::string ValidUtf8(std::string_view bytes) {
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(bytes);
  return text::Utf16ToUtf8(text::Utf8ToUtf16(bytes));
}

// The picture's least bytes worked out from the definitions in one loop
// over each (a definition's cost is the same wherever it is inserted): no
// element of the picture is shorter than 40 bytes ("<circle cx=\"0\" ..."),
// a block's group takes 23. Exact when the insertions neither loop nor nest
// past the limit; otherwise nothing is known here and the limit holds while
// the picture is written.
std::optional<double> LeastBytes(const jww::Document& doc, const jww::BlockWalk& walk) {
  constexpr double kLeastElementBytes = 40, kLeastGroupBytes = 23;
  if (!walk.Bounded()) return std::nullopt;
  std::vector<double> bytes(walk.Count(), 0);
  // What an entity costs; child: the definition an insert draws, if any.
  const auto cost = [&](const jww::EntityArrays& arrays, const jww::EntityRef& ref, std::optional<std::size_t> child) {
    double least = 0;
    jww::VisitEntity(arrays, ref, [&](const auto& record) {
      using Record = std::decay_t<decltype(record)>;
      if constexpr (std::is_same_v<Record, jww::Point>)
        least = record.Temporary != 0 ? 0 : kLeastElementBytes;
      else if constexpr (std::is_same_v<Record, jww::Text>)
        least = kLeastElementBytes + (jww::IsImageText(record.Text) ? 0 : static_cast<double>(record.Text.size()));
      else if constexpr (std::is_same_v<Record, jww::BlockInsert>)
        least = child ? kLeastGroupBytes + bytes[*child] : 0;
      else
        least = kLeastElementBytes;
    });
    return least;
  };
  for (const std::size_t def : walk.ChildrenFirst()) {
    const jww::BlockDefinition& definition = doc.BlockDefs[def];
    for (std::size_t k = 0; k < jww::MembersOf(definition); ++k)
      bytes[def] += cost(definition, definition.EntityList[k], walk.Child(def, k));
  }
  double total = 0;
  for (std::size_t i = 0; i < jww::EntitiesOf(doc); ++i) {
    const jww::EntityRef& ref = doc.EntityList[i];
    bool shown = false;
    std::optional<std::size_t> child;
    jww::VisitEntity(doc, ref, [&](const auto& record) {
      shown = jww::OnShownLayer(doc, record.Attr);
      if constexpr (std::is_same_v<std::decay_t<decltype(record)>, jww::BlockInsert>)
        child = walk.Find(record.BlockNumber);
    });
    if (shown) total += cost(doc, ref, child);
  }
  return total;
}

// The scene written as SVG elements, a piece at a time.
class SvgWriter final : public SceneSink {
 public:
  SvgWriter(const SvgOptions& options, const std::function<void(std::string_view)>& write)
      : options_(options), write_(write) {}

  void Begin(const Head& head) override {
    sheet_ = head.Sheet;
    const std::int32_t background = head.Background;
    dot_ = DotLength(head);
    body_.reserve(2 * kPiece);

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
    svg += ColorText(background);
    svg += "\"/>\n<rect class=\"sheet\"";
    Attr("x", -sheet_.Width / 2);
    Attr("y", -sheet_.Height / 2);
    Attr("width", sheet_.Width);
    Attr("height", sheet_.Height);
    svg += " fill=\"none\" stroke=\"#808080\"";
    Attr("stroke-width", dot_);
    svg += "/>\n<g class=\"drawing\" fill=\"none\">\n";
  }

  // The stroke attributes of a pen, made once.
  PenId AddPen(const Pen& pen) override {
    std::string* element = out_;
    std::string& stroke = strokes_.emplace_back();
    out_ = &stroke;
    out() += " stroke=\"";
    out() += ColorText(pen.Color);
    out() += '"';
    Attr("stroke-width", pen.Width * dot_);
    if (!pen.Dashes.empty()) {
      const double bitLength = pen.DashBit * dot_;
      out() += " stroke-dasharray=\"";
      for (std::size_t i = 0; i < pen.Dashes.size(); ++i) {
        if (i) out() += ' ';
        Num(pen.Dashes[i] * bitLength);
      }
      out() += '"';
    }
    out_ = element;
    return static_cast<PenId>(strokes_.size() - 1);
  }

  void Add(const Primitive& primitive) override {
    std::visit([&](const auto& p) { Write(p); }, primitive);
  }

  void Finish(SvgReport* report) {
    body_ += "</g>\n</svg>\n";
    Flush();
    if (report) *report = report_;
  }

 private:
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
  void StartElement() {
    start_ = out().size();
    bad_ = false;
  }
  void EndElement() {
    if (bad_) {
      out().resize(start_);
      ++report_.Skipped;
      return;
    }
    ++report_.Drawn;
    if (body_.size() >= kPiece) Flush();
  }

  // Hands the elements made so far to the caller: only between elements,
  // since an element may still be taken back until its EndElement.
  void Flush() {
    if (body_.size() > options_.MaxBytes - std::min(written_, options_.MaxBytes)) TooManyBytes(options_);
    write_(body_);
    written_ += body_.size();
    body_.clear();
  }

  const std::string& Color(std::int32_t colorref) {
    auto [at, added] = colors_.try_emplace(colorref);
    if (added) at->second = ColorText(colorref);
    return at->second;
  }

  // The font list of a font name: the name itself, then Japanese fonts of
  // Windows, Linux and macOS. Made once per name.
  const std::string& FontFamily(const std::string& name) {
    auto [at, added] = fonts_.try_emplace(name);
    if (added) {
      std::string family;
      for (const char c : name)
        if (c != '\'' && c != '"' && c != '\\' && c != ';' && c != '<' && c != '>') family += c;
      if (!family.empty()) family = "'" + family + "', ";
      at->second = family + "'MS Gothic', 'IPAGothic', 'Noto Sans CJK JP', 'Hiragino Kaku Gothic ProN', sans-serif";
    }
    return at->second;
  }

  // --- the scene's primitives ---

  void Write(const Segment& line) {
    StartElement();
    out() += "<line";
    Attr("x1", line.From.x);
    Attr("y1", line.From.y);
    Attr("x2", line.To.x);
    Attr("y2", line.To.y);
    out() += strokes_.at(line.Pen);
    out() += "/>\n";
    EndElement();
  }

  // The picture of the unit circle under L is an ellipse whose axes are the
  // square roots of the eigenvalues of L L^T.
  void Write(const EllipseArc& arc) {
    const Transform& l = arc.Shape;
    const double p = l.a, q = l.c, r = l.b, s = l.d;
    const double a = p * p + q * q, b = p * r + q * s, c = r * r + s * s;
    const double mean = (a + c) / 2, spread = std::hypot((a - c) / 2, b);
    const double rx = std::sqrt(mean + spread), ry = std::sqrt(std::max(0.0, mean - spread));
    const bool round = spread <= 1e-12 * mean;
    // Half the angle of atan2 lies in [-90, 90]; the two ends are one axis.
    double rotation = round ? 0.0 : Degrees(0.5 * std::atan2(2 * b, a - c));
    if (rotation <= -90 + 1e-9) rotation += 180;
    const Vec centre{l.e, l.f};

    StartElement();
    if (arc.Full && round) {
      out() += "<circle";
      Attr("cx", centre.x);
      Attr("cy", centre.y);
      Attr("r", rx);
    } else if (arc.Full) {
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
      const Vec from = l({std::cos(arc.Start), std::sin(arc.Start)});
      const Vec to = l({std::cos(arc.Start + arc.Sweep), std::sin(arc.Start + arc.Sweep)});
      // SVG's sweep flag 1 runs towards increasing angles of its own y-down
      // frame; the parameter runs that way when L keeps the orientation.
      const bool sweep = (l.Determinant() > 0) == (arc.Sweep > 0);
      const bool large = std::abs(arc.Sweep) > kPi;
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
    out() += strokes_.at(arc.Pen);
    out() += "/>\n";
    EndElement();
  }

  void Write(const Dot& dot) {
    StartElement();
    out() += "<circle";
    Attr("cx", dot.At.x);
    Attr("cy", dot.At.y);
    Attr("r", 1.5 * dot_);
    out() += " fill=\"";
    out() += Color(dot.Color);
    out() += "\"/>\n";
    EndElement();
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

  void Write(const Label& label) {
    // Jw_cad's base line is the bottom of the characters; the font's lies
    // about an eighth of the height above it.
    const double upLength = Length(label.Up);
    const Vec at = upLength > 0 ? label.Start + (0.12 * label.Height / upLength) * label.Up : label.Start;
    const double length = Length(label.End - label.Start);
    StartElement();
    TextElement(at, Degrees(std::atan2(label.Along.y, label.Along.x)), label.Height, length, Color(label.Color),
                FontFamily(label.Font), label.Text, false);
    EndElement();
  }

  // The frame with the image's name inside.
  void Write(const ImageFrame& frame) {
    const std::array<Vec, 4>& corners = frame.Corners;
    const std::string& color = Color(frame.Color);
    StartElement();
    out() += "<g class=\"image\">\n<polygon points=\"";
    Points(corners);
    out() += '"';
    out() += " stroke=\"" + color + '"';
    Attr("stroke-width", dot_);
    out() += "/>\n";

    const PlacedName name = NameOf(frame);
    TextElement(name.At, Degrees(std::atan2(name.Along.y, name.Along.x)), name.Height, 0, color, FontFamily({}),
                frame.Name, true);
    out() += "</g>\n";
    EndElement();
  }

  void Write(const Fill& fill) {
    StartElement();
    out() += "<polygon points=\"";
    Points(fill.Corners);
    out() += "\" fill=\"";
    out() += Color(fill.Color);
    out() += "\"/>\n";
    EndElement();
  }

  void Write(const GroupStart& group) {
    switch (group.Kind) {
      case Group::Block:
        out() += "<g class=\"block\">\n";
        return;
      case Group::Dimension:
        out() += "<g class=\"dimension\">\n";
        return;
      case Group::Guide:
        out() += "<g class=\"guide\">\n";
        return;
    }
  }
  void Write(const GroupEnd&) { out() += "</g>\n"; }

  // The output goes to the caller in pieces of about this size.
  static constexpr std::size_t kPiece = std::size_t{64} << 10;

  const SvgOptions& options_;
  Sheet sheet_;
  double dot_ = 0.4;
  std::vector<std::string> strokes_;                       // per pen: its stroke attributes
  std::unordered_map<std::int32_t, std::string> colors_;   // COLORREF -> "#rrggbb"
  std::unordered_map<std::string, std::string> fonts_;     // font name -> font list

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
  const jww::BlockWalk walk(doc);
  SceneOptions scene;
  scene.Sheet = options.Sheet;
  scene.Frame = kSheetFrame;
  scene.MaxBlockEntities = options.MaxBlockEntities;
  CheckBlockEntities(doc, walk, scene);
  try {
    if (const auto bytes = LeastBytes(doc, walk); bytes && *bytes > static_cast<double>(options.MaxBytes))
      TooManyBytes(options);
    RenderSceneSvg([&](SceneSink& sink, const Transform&) { return DrawScene(doc, walk, scene, sink); }, write,
                   options, report);
  } catch (const PictureTooLarge& e) {
    if (!InsertsInsertBlocks(doc, walk)) throw;
    throw PictureTooLarge(std::string(e.what()) + " (block insertions that insert blocks multiply)");
  }
}

void RenderSceneSvg(const std::function<SceneReport(SceneSink& sink, const Transform& frame)>& scene,
                    const std::function<void(std::string_view)>& write, const SvgOptions& options,
                    SvgReport* report) {
  SvgWriter svg(options, write);
  const SceneReport drawn = scene(svg, kSheetFrame);
  SvgReport written;
  svg.Finish(&written);
  written.Skipped += drawn.Skipped;
  if (report) *report = written;
}

std::size_t LeastSvgBytes(const DisplayList& list) { return 40 * list.Size() + list.TextBytes(); }

std::string RenderSvg(const jww::Document& doc, const SvgOptions& options, SvgReport* report) {
  std::string svg;
  RenderSvg(doc, [&](std::string_view piece) { svg += piece; }, options, report);
  return svg;
}

}  // namespace zorvik::render
