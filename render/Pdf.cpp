#include "render/Pdf.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <hpdf.h>
#include <hpdf_catalog.h>
#include <hpdf_doc.h>
#include <hpdf_objects.h>

#include "text/Encoding.hpp"

namespace zorvik::render {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kPointsPerMm = 72.0 / 25.4;
// Beyond this a coordinate lies on no page (a page is 14,400 points at most).
constexpr double kFarAway = 30000;  // the library writes no number past 32,767

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y}; }
double Length(Vec a) { return std::hypot(a.x, a.y); }
Vec Unit(Vec a) {
  const double length = Length(a);
  return length > 0 ? Vec{a.x / length, a.y / length} : Vec{1, 0};
}

bool Near(Vec p) { return std::abs(p.x) < kFarAway && std::abs(p.y) < kFarAway; }
bool Near(const std::array<Vec, 4>& corners) {
  return std::all_of(corners.begin(), corners.end(), [](Vec v) { return Near(v); });
}

// A code point at a time: valid UTF-8 within the Basic Multilingual Plane,
// which is what the library's UTF-8 strings hold.
std::string PlaneZeroUtf8(std::string_view utf8) {
  std::u16string units = text::Utf8ToUtf16(utf8);
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (units[i] >= 0xD800 && units[i] <= 0xDFFF) {
      const bool pair = units[i] <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
      units.replace(i, pair ? 2 : 1, 1, u'\uFFFD');
    } else if (units[i] < 0x20) {
      units[i] = u' ';
    }
  }
  return text::Utf16ToUtf8(units);
}

// Shift-JIS of a label: "?" for each character Shift-JIS cannot hold, and
// nothing the library's strings cannot carry (a NUL ends them).
std::string LabelSjis(std::string_view utf8) {
  if (auto whole = text::Utf8ToSjis(utf8); whole && whole->find('\0') == std::string::npos) return *whole;
  std::string out;
  const std::u16string units = text::Utf8ToUtf16(utf8);
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::size_t n = units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size() ? 2 : 1;
    const std::string one = text::Utf16ToUtf8(units.substr(i, n));
    const auto sjis = units[i] == 0 ? std::nullopt : text::Utf8ToSjis(one);
    out += sjis && !sjis->empty() ? *sjis : "?";
    i += n - 1;
  }
  return out;
}

bool IsMincho(std::string_view font) {
  return font.find("明朝") != std::string_view::npos || font.find("Mincho") != std::string_view::npos ||
         font.find("MINCHO") != std::string_view::npos || font.find("mincho") != std::string_view::npos;
}

}  // namespace

struct PdfDocument::State final : SceneSink {
  explicit State(const PdfOptions& o) : options(o) {
    doc = HPDF_New(&State::OnError, this);
    if (!doc) throw PdfError("cannot start a PDF document: not enough memory");
    Check(HPDF_SetCompressionMode(doc, options.Compressed ? HPDF_COMP_ALL : HPDF_COMP_NONE), "SetCompressionMode");
    Check(HPDF_UseJPFonts(doc), "UseJPFonts");
    Check(HPDF_UseJPEncodings(doc), "UseJPEncodings");
    Check(HPDF_UseUTFEncodings(doc), "UseUTFEncodings");
    utf8 = HPDF_GetEncoder(doc, "UTF-8");
    Check(utf8 ? HPDF_OK : HPDF_INVALID_ENCODER, "GetEncoder UTF-8");
    if (!options.Title.empty()) {
      Check(HPDF_SetCurrentEncoder(doc, "UTF-8"), "SetCurrentEncoder");
      Check(HPDF_SetInfoAttr(doc, HPDF_INFO_TITLE, PlaneZeroUtf8(options.Title).c_str()), "SetInfoAttr");
    }
  }
  ~State() override { HPDF_Free(doc); }

  static void OnError(HPDF_STATUS error, HPDF_STATUS detail, void* self) {
    auto* state = static_cast<State*>(self);
    if (state->error == 0) {
      state->error = error;
      state->detail = detail;
    }
  }

  // Raises the first error the library reported, naming the call.
  void Check(HPDF_STATUS status, const char* call) {
    if (status == HPDF_OK && error == 0) return;
    const HPDF_STATUS number = error != 0 ? error : status;
    std::array<char, 16> hex{};
    std::snprintf(hex.data(), hex.size(), "0x%04X", static_cast<unsigned>(number));
    if (number == HPDF_FAILD_TO_ALLOC_MEM) throw std::bad_alloc();
    throw PdfError(std::string("the PDF library refused ") + call + " (error " + hex.data() + ", detail " +
                   std::to_string(detail) + ")");
  }

  HPDF_Font Font(bool mincho, bool vertical) {
    HPDF_Font& font = fonts[(mincho ? 2 : 0) + (vertical ? 1 : 0)];
    if (!font) {
      font = HPDF_GetFont(doc, mincho ? "MS-Mincho" : "MS-Gothic", vertical ? "90ms-RKSJ-V" : "90msp-RKSJ-H");
      Check(font ? HPDF_OK : HPDF_INVALID_FONT_NAME, "GetFont");
    }
    return font;
  }

  // --- the page's sink ---

  void Begin(const Head& head) override {
    pageBytes = 0;
    pens.clear();
    skipping = 0;
    stroking.reset();
    strokeColor.reset();
    fillColor.reset();
    lineWidth = -1;
    const double width = std::clamp(head.Sheet.Width * kPointsPerMm, 3.0, 14400.0);
    const double height = std::clamp(head.Sheet.Height * kPointsPerMm, 3.0, 14400.0);
    Check(HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(width)), "Page_SetWidth");
    Check(HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(height)), "Page_SetHeight");
    dot = DotLength(head);
    frameScale = std::sqrt(std::abs(head.Frame.Determinant()));
    // The paper, and the sheet's grey edge on it.
    if (style.BlackInk) {
      HPDF_Page_SetRGBFill(page, 1, 1, 1);
    } else {
      SetFill(head.Background);
    }
    HPDF_Page_Rectangle(page, 0, 0, static_cast<HPDF_REAL>(width), static_cast<HPDF_REAL>(height));
    HPDF_Page_Fill(page);
    const std::array<Vec, 4> sheet = {head.Frame({-head.Sheet.Width / 2, -head.Sheet.Height / 2}),
                                      head.Frame({head.Sheet.Width / 2, -head.Sheet.Height / 2}),
                                      head.Frame({head.Sheet.Width / 2, head.Sheet.Height / 2}),
                                      head.Frame({-head.Sheet.Width / 2, head.Sheet.Height / 2})};
    if (Near(sheet)) {
      HPDF_Page_SetRGBStroke(page, 0.5f, 0.5f, 0.5f);
      HPDF_Page_SetLineWidth(page, R(std::min(dot, 100.0)));
      Polygon(sheet, 1);
      HPDF_Page_ClosePathStroke(page);
    }
    fillColor.reset();
    strokeColor.reset();
    lineWidth = -1;
    Check(HPDF_OK, "the page's sheet");
    Count(200);
  }

  PenId AddPen(const Pen& pen) override {
    pens.push_back(pen);
    return static_cast<PenId>(pens.size() - 1);
  }

  void Add(const Primitive& primitive) override {
    if (const auto* group = std::get_if<GroupStart>(&primitive)) {
      if (skipping > 0 || (group->Kind == Group::Guide && !style.Guide)) ++skipping;
      return;
    }
    if (std::holds_alternative<GroupEnd>(primitive)) {
      if (skipping > 0) --skipping;
      return;
    }
    if (skipping > 0) return;
    if (!Finite(primitive)) {
      ++skipped;
      return;
    }
    std::visit([&](const auto& p) { Draw(p); }, primitive);
    Check(HPDF_OK, "a drawing operator");
  }

  // Strokes of one solid pen that follow each other go into one path,
  // stroked once when another pen or another kind of primitive comes: the
  // same ink, in far fewer operators.
  void EndPath() {
    if (!stroking) return;
    HPDF_Page_Stroke(page);
    stroking.reset();
  }
  // Starts or goes on with the path of a solid pen.
  void PathOf(PenId id) {
    if (stroking == id) return;
    EndPath();
    StartStroke(pens[id]);
    stroking = id;
  }

  // --- drawing ---

  void Count(std::size_t bytes) {
    pageBytes += bytes;
    totalBytes += bytes;
    if (pageBytes > options.MaxPageBytes)
      throw PictureTooLarge("a page would be larger than " + std::to_string(options.MaxPageBytes >> 20) +
                            " MiB (block insertions that insert blocks multiply)");
    if (totalBytes > options.MaxBytes)
      throw PictureTooLarge("the PDF would be larger than " + std::to_string(options.MaxBytes >> 20) + " MiB");
  }

  // Colours and widths are set when they change.
  void SetFill(std::int32_t colorref) {
    EndPath();
    const std::int32_t ink = style.BlackInk ? 0 : colorref;
    if (fillColor == ink) return;
    const auto [r, g, b] = Rgb(ink);
    HPDF_Page_SetRGBFill(page, r, g, b);
    fillColor = ink;
  }
  void SetStroke(std::int32_t colorref) {
    EndPath();
    const std::int32_t ink = style.BlackInk ? 0 : colorref;
    if (strokeColor == ink) return;
    const auto [r, g, b] = Rgb(ink);
    HPDF_Page_SetRGBStroke(page, r, g, b);
    strokeColor = ink;
  }
  void SetLineWidth(double width) {
    if (width == lineWidth) return;
    HPDF_Page_SetLineWidth(page, R(width));
    lineWidth = width;
  }
  std::array<HPDF_REAL, 3> Rgb(std::int32_t colorref) const {
    if (style.BlackInk) return {0, 0, 0};
    const auto bits = static_cast<std::uint32_t>(colorref);
    return {static_cast<HPDF_REAL>(bits & 0xFF) / 255.0f, static_cast<HPDF_REAL>((bits >> 8) & 0xFF) / 255.0f,
            static_cast<HPDF_REAL>((bits >> 16) & 0xFF) / 255.0f};
  }

  static HPDF_REAL R(double v) { return static_cast<HPDF_REAL>(v); }

  // The path of corners, each scaled by k.
  void Polygon(const std::array<Vec, 4>& corners, double k) {
    HPDF_Page_MoveTo(page, R(k * corners[0].x), R(k * corners[0].y));
    for (std::size_t i = 1; i < corners.size(); ++i) HPDF_Page_LineTo(page, R(k * corners[i].x), R(k * corners[i].y));
  }

  // A pen's colour and width; its dashes are drawn as pieces of the path
  // (the library's dash operator takes whole numbers up to 100 only).
  void StartStroke(const Pen& pen) {
    const double unit = pen.PrintedDot > 0 ? pen.PrintedDot * frameScale : dot;
    SetStroke(pen.Color);
    SetLineWidth(std::clamp(pen.Width * unit, 0.0, 100.0));
  }

  // The path through points, stroked in the pen's dashes from its start.
  void Stroke(PenId id, const std::vector<Vec>& points) {
    const Pen& pen = pens.at(id);
    EndPath();
    StartStroke(pen);
    std::size_t operators = 0;
    if (pen.Dashes.empty()) {
      HPDF_Page_MoveTo(page, R(points[0].x), R(points[0].y));
      for (std::size_t i = 1; i < points.size(); ++i) HPDF_Page_LineTo(page, R(points[i].x), R(points[i].y));
      operators = points.size();
    } else {
      const double unit = (pen.PrintedDot > 0 ? pen.PrintedDot * frameScale : dot) * pen.DashBit;
      std::vector<double> runs;
      double period = 0;
      for (const int run : pen.Dashes) {
        runs.push_back(std::max(run, 1) * unit);
        period += runs.back();
      }
      if (runs.size() % 2 == 1) {  // an odd list repeats, dash and gap changing places
        runs.insert(runs.end(), runs.begin(), runs.end());
        period *= 2;
      }
      // Dashes of a path far longer than its dashes are cut short: no more
      // than a million pieces a path, the rest solid.
      double length = 0;
      for (std::size_t i = 1; i < points.size(); ++i) length += Length(points[i] - points[i - 1]);
      const bool dashed = period > 0 && length / period * static_cast<double>(runs.size()) < 1e6;
      std::size_t run = 0;
      double left = runs[0];  // of the current run
      bool down = true, started = false;
      for (std::size_t i = 1; i < points.size(); ++i) {
        Vec from = points[i - 1];
        const Vec to = points[i];
        double piece = Length(to - from);
        const Vec direction = piece > 0 ? (1 / piece) * (to - from) : Vec{0, 0};
        while (piece > 0) {
          const double take = dashed ? std::min(left, piece) : piece;
          const Vec end = from + take * direction;
          if (down) {
            if (!started) HPDF_Page_MoveTo(page, R(from.x), R(from.y));
            HPDF_Page_LineTo(page, R(end.x), R(end.y));
            started = true;
            operators += 2;
          }
          from = end;
          piece -= take;
          if (!dashed) continue;
          left -= take;
          if (left <= 0) {
            run = (run + 1) % runs.size();
            left = runs[run];
            down = run % 2 == 0;
            started = false;
          }
        }
      }
      if (operators == 0) HPDF_Page_MoveTo(page, R(points[0].x), R(points[0].y));
    }
    HPDF_Page_Stroke(page);
    Count(40 + 30 * operators);
  }

  void Draw(const Segment& line) {
    if (!Near(line.From) || !Near(line.To) || line.Pen >= pens.size()) return Skip();
    if (pens[line.Pen].Dashes.empty()) {
      PathOf(line.Pen);
      HPDF_Page_MoveTo(page, R(line.From.x), R(line.From.y));
      HPDF_Page_LineTo(page, R(line.To.x), R(line.To.y));
      return Count(36);
    }
    Stroke(line.Pen, {line.From, line.To});
  }

  // The unit circle's arc as cubic Bézier pieces of a quarter turn at most,
  // mapped by the shape: an affine map keeps Bézier curves. Dashed, the arc
  // is a line through points close enough that no one sees the corners.
  void Draw(const EllipseArc& arc) {
    const Transform& l = arc.Shape;
    if (!Near(Vec{l.e, l.f}) || !Near(Vec{l.a, l.b}) || !Near(Vec{l.c, l.d}) || arc.Pen >= pens.size()) return Skip();
    const double sweep = arc.Full ? 2 * kPi : std::clamp(arc.Sweep, -2 * kPi, 2 * kPi);
    const double start = arc.Full ? 0 : std::fmod(arc.Start, 2 * kPi);
    const auto at = [&](double angle) { return l({std::cos(angle), std::sin(angle)}); };
    const Pen& pen = pens[arc.Pen];
    if (!pen.Dashes.empty()) {
      // Chords of a tenth of a point's sagitta at most, 4096 at most.
      const double radius = std::max(Length({l.a, l.b}), Length({l.c, l.d}));
      const double chord = radius > 0.05 ? 2 * std::acos(std::clamp(1 - 0.05 / radius, -1.0, 1.0)) : kPi / 2;
      const int pieces = std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / std::max(chord, 1e-9))), 4, 4096);
      std::vector<Vec> points;
      points.reserve(static_cast<std::size_t>(pieces) + 1);
      for (int i = 0; i <= pieces; ++i) points.push_back(at(start + sweep * i / pieces));
      return Stroke(arc.Pen, points);
    }
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
    const double step = sweep / pieces;
    const double t = 4.0 / 3.0 * std::tan(step / 4);
    PathOf(arc.Pen);
    const Vec from = at(start);
    HPDF_Page_MoveTo(page, R(from.x), R(from.y));
    for (int i = 0; i < pieces; ++i) {
      const double a0 = start + i * step, a1 = a0 + step;
      const Vec p1 = l({std::cos(a0) - t * std::sin(a0), std::sin(a0) + t * std::cos(a0)});
      const Vec p2 = l({std::cos(a1) + t * std::sin(a1), std::sin(a1) - t * std::cos(a1)});
      const Vec p3 = at(a1);
      HPDF_Page_CurveTo(page, R(p1.x), R(p1.y), R(p2.x), R(p2.y), R(p3.x), R(p3.y));
    }
    if (arc.Full) HPDF_Page_ClosePath(page);
    Count(20 + 70 * static_cast<std::size_t>(pieces));
  }

  void Draw(const Dot& point) {
    if (!Near(point.At)) return Skip();
    SetFill(point.Color);
    HPDF_Page_Circle(page, R(point.At.x), R(point.At.y), R(1.5 * dot));
    HPDF_Page_Fill(page);
    Count(120);
  }

  // A line of text from at, along and up unit directions, height high,
  // its advance stretched to length (0: the characters' own width, each
  // full-width one width wide), spacing between characters; centred on at
  // when centred.
  void Text(Vec at, Vec along, Vec up, double height, double width, double length, double spacing, bool vertical,
            bool mincho, std::int32_t color, std::string_view utf8, bool centred) {
    const std::string sjis = LabelSjis(utf8);
    if (sjis.empty() || !(height > 0) || !Near(at) || height > kFarAway) return;
    HPDF_Font font = Font(mincho, vertical);
    const HPDF_TextWidth measured =
        HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(sjis.data()), static_cast<HPDF_UINT>(sjis.size()));
    const double chars = std::max<double>(1, measured.numchars);
    // The characters' own advance at size height, one em for each
    // full-width character in a vertical line.
    const double own = vertical ? chars * height : measured.width * height / 1000.0;
    if (!(own > 0)) return;
    if (!(width > 0)) width = height;
    spacing = std::isfinite(spacing) ? std::clamp(spacing, 0.0, kFarAway) : 0.0;
    double natural = own * width / height + spacing * (chars - 1);
    if (length > 0 && natural > 0) {
      // Stretched or squeezed to the label's extent, spacing kept while it fits.
      if (length <= spacing * (chars - 1)) spacing = 0, natural = own * width / height;
    }
    const double stretch = length > 0 && natural > 0 ? (length - spacing * (chars - 1)) / own : width / height;
    if (!(stretch > 0) || !std::isfinite(stretch) || height * stretch > kFarAway) return Skip();

    // Text space: x along, y up, one unit a point; in a vertical line the
    // characters stand along up and follow each other downwards.
    Vec origin = at;
    if (centred) origin = origin - (0.5 * (own * stretch + spacing * (chars - 1))) * along;
    if (!vertical) origin = origin + (0.12 * height) * up;  // Jw_cad's base line is the characters' bottom
    // The font at size 1, its size and stretch in the text matrix: the
    // library takes sizes up to 600 points and stretches from 10 to 300 %
    // only.
    SetFill(color);
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, 1);
    const double across = height * stretch;
    if (vertical) {
      // Each character's own origin is its top centre; the line starts at
      // the text's start, at the top left of its first character.
      const Vec top = origin + (0.5 * across) * along;
      HPDF_Page_SetTextMatrix(page, R(along.x * across), R(along.y * across), R(up.x * height), R(up.y * height),
                              R(top.x), R(top.y));
      HPDF_Page_SetCharSpace(page, R(std::clamp(spacing / height, 0.0, 300.0)));
    } else {
      HPDF_Page_SetTextMatrix(page, R(along.x * across), R(along.y * across), R(up.x * height), R(up.y * height),
                              R(origin.x), R(origin.y));
      HPDF_Page_SetCharSpace(page, R(std::clamp(spacing / across, 0.0, 300.0)));
    }
    HPDF_Page_ShowText(page, sjis.c_str());
    HPDF_Page_EndText(page);
    Count(160 + 2 * sjis.size());
  }

  void Draw(const Label& label) {
    const double upLength = Length(label.Up), alongLength = Length(label.Along);
    if (!(upLength > 0) || !(alongLength > 0)) return Skip();
    const double length = Length(label.End - label.Start);
    Text(label.Start, Unit(label.Along), Unit(label.Up), label.Height, label.Width, label.Vertical ? 0 : length,
         label.Spacing, label.Vertical, IsMincho(label.Font), label.Color, label.Text, false);
  }

  void Draw(const ImageFrame& frame) {
    if (!Near(frame.Corners)) return Skip();
    SetStroke(frame.Color);
    SetLineWidth(std::min(dot, 100.0));
    Polygon(frame.Corners, 1);
    HPDF_Page_ClosePathStroke(page);
    Count(120);
    const PlacedName name = NameOf(frame);
    const Vec along = Unit(name.Along);
    Text(name.At, along, {-along.y, along.x}, name.Height, 0, 0, 0, false, false, frame.Color, frame.Name, true);
  }

  void Draw(const Fill& fill) {
    if (!Near(fill.Corners)) return Skip();
    SetFill(fill.Color);
    Polygon(fill.Corners, 1);
    HPDF_Page_ClosePath(page);
    HPDF_Page_Fill(page);
    Count(100);
  }

  void Draw(const GroupStart&) {}
  void Draw(const GroupEnd&) {}
  void Skip() { ++skipped; }

  const PdfOptions options;
  HPDF_Doc doc = nullptr;
  HPDF_Encoder utf8 = nullptr;
  HPDF_STATUS error = 0, detail = 0;
  std::array<HPDF_Font, 4> fonts{};
  std::vector<HPDF_Page> pages;
  std::vector<HPDF_Outline> outlines;
  HPDF_Page page = nullptr;
  PdfPageStyle style;
  std::vector<Pen> pens;
  std::optional<PenId> stroking;  // the pen of the path being made
  std::optional<std::int32_t> strokeColor, fillColor;
  double lineWidth = -1;
  double dot = 0.4;
  double frameScale = kPointsPerMm;
  int skipping = 0;
  std::size_t skipped = 0;
  std::size_t pageBytes = 0, totalBytes = 0;
};

PdfDocument::PdfDocument(const PdfOptions& options) : state_(std::make_unique<State>(options)) {}
PdfDocument::~PdfDocument() = default;

Transform PdfDocument::FrameOf(const Sheet& sheet) {
  return {kPointsPerMm, 0, 0, kPointsPerMm, sheet.Width / 2 * kPointsPerMm, sheet.Height / 2 * kPointsPerMm};
}

SceneSink& PdfDocument::NewPage(const PdfPageStyle& style) {
  State& s = *state_;
  if (s.page) s.EndPath();
  s.page = HPDF_AddPage(s.doc);
  s.Check(s.page ? HPDF_OK : HPDF_PAGE_CANNOT_GET_ROOT_PAGES, "AddPage");
  s.pages.push_back(s.page);
  s.style = style;
  return s;
}

std::size_t PdfDocument::Pages() const { return state_->pages.size(); }
std::size_t PdfDocument::Skipped() const { return state_->skipped; }

void PdfDocument::Bookmark(std::size_t page, std::string_view utf8) {
  State& s = *state_;
  HPDF_Outline outline = HPDF_CreateOutline(s.doc, nullptr, PlaneZeroUtf8(utf8).c_str(), s.utf8);
  s.Check(outline ? HPDF_OK : HPDF_INVALID_OUTLINE, "CreateOutline");
  HPDF_Destination to = HPDF_Page_CreateDestination(s.pages.at(page));
  s.Check(to ? HPDF_OK : HPDF_INVALID_DESTINATION, "Page_CreateDestination");
  s.Check(HPDF_Destination_SetFit(to), "Destination_SetFit");
  s.Check(HPDF_Outline_SetDestination(outline, to), "Outline_SetDestination");
}

void PdfDocument::PageLabel(std::size_t page, std::string_view utf8) {
  // A label of the prefix alone, written as a text string of its own
  // (the library's page labels take only PDFDocEncoding, and always a
  // numbering style).
  State& s = *state_;
  HPDF_Dict label = HPDF_Dict_New(s.doc->mmgr);
  s.Check(label ? HPDF_OK : HPDF_FAILD_TO_ALLOC_MEM, "Dict_New");
  s.Check(HPDF_Dict_Add(label, "P", HPDF_String_New(s.doc->mmgr, PlaneZeroUtf8(utf8).c_str(), s.utf8)), "Dict_Add");
  s.Check(HPDF_Catalog_AddPageLabel(s.doc->catalog, static_cast<HPDF_UINT>(page), label), "Catalog_AddPageLabel");
}

void PdfDocument::Link(std::size_t from, const std::array<Vec, 4>& area, std::size_t to) {
  State& s = *state_;
  if (!Near(area)) return;
  HPDF_Rect rect;
  rect.left = State::R(std::min({area[0].x, area[1].x, area[2].x, area[3].x}));
  rect.right = State::R(std::max({area[0].x, area[1].x, area[2].x, area[3].x}));
  rect.bottom = State::R(std::min({area[0].y, area[1].y, area[2].y, area[3].y}));
  rect.top = State::R(std::max({area[0].y, area[1].y, area[2].y, area[3].y}));
  HPDF_Destination target = HPDF_Page_CreateDestination(s.pages.at(to));
  s.Check(target ? HPDF_OK : HPDF_INVALID_DESTINATION, "Page_CreateDestination");
  s.Check(HPDF_Destination_SetFit(target), "Destination_SetFit");
  HPDF_Annotation link = HPDF_Page_CreateLinkAnnot(s.pages.at(from), rect, target);
  s.Check(link ? HPDF_OK : HPDF_INVALID_ANNOTATION, "Page_CreateLinkAnnot");
  s.Check(HPDF_LinkAnnot_SetBorderStyle(link, 0, 0, 0), "LinkAnnot_SetBorderStyle");
}

void PdfDocument::Save(const std::function<void(std::string_view)>& write) {
  State& s = *state_;
  if (s.page) s.EndPath();
  if (!s.pages.empty()) {
    HPDF_Destination first = HPDF_Page_CreateDestination(s.pages.front());
    s.Check(first ? HPDF_OK : HPDF_INVALID_DESTINATION, "Page_CreateDestination");
    s.Check(HPDF_Destination_SetFit(first), "Destination_SetFit");
    s.Check(HPDF_SetOpenAction(s.doc, first), "SetOpenAction");
    s.Check(HPDF_SetPageMode(s.doc, HPDF_PAGE_MODE_USE_OUTLINE), "SetPageMode");
  }
  s.Check(HPDF_SaveToStream(s.doc), "SaveToStream");
  std::vector<HPDF_BYTE> piece(std::size_t{64} << 10);
  for (;;) {
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(piece.size());
    const HPDF_STATUS status = HPDF_ReadFromStream(s.doc, piece.data(), &size);
    if (status != HPDF_OK && status != HPDF_STREAM_EOF) {
      s.Check(status, "ReadFromStream");
    }
    // The end of the stream is no error of the document.
    s.error = 0;
    if (size > 0) write({reinterpret_cast<const char*>(piece.data()), size});
    if (status == HPDF_STREAM_EOF) break;
  }
}

}  // namespace zorvik::render
