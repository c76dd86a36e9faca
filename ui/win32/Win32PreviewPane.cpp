// The preview pane of the Windows back end: a child window that paints a
// scene with GDI into a bitmap of its own size (so that a repaint of the
// window, or a new status line, only copies it), and hands clicks, double
// clicks, drags, the wheel, mouse moves and its timer's ticks to the program.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "text/Encoding.hpp"
#include "ui/win32/Win32Platform.hpp"
#include "ui/win32/Win32Window.hpp"

namespace zorvik::ui {
namespace {

constexpr wchar_t kPaneClass[] = L"ZorvikPreview";
constexpr UINT_PTR kTimer = 1;
constexpr UINT kTickMs = 50;
// Posted by Wake, from any thread.
constexpr UINT kWake = WM_APP + 1;
// A tick as soon as the window has nothing else to do.
constexpr UINT_PTR kSoonTimer = 2;
// Characters smaller than this many pixels are drawn as a line along their
// base line, as a CAD screen does: smaller ones do not read.
constexpr double kLeastTextPixels = 8;
// The room of the status line along the pane's foot, in layout pixels.
constexpr int kStatusHeight = 18;
constexpr int kStatusFont = 12;

// GDI takes coordinates in about 27 bits; a point far off the pane is drawn
// at the edge of that.
int Pixel(double v) { return static_cast<int>(std::lround(std::clamp(v, -1.0e7, 1.0e7))); }
POINT PointOf(render::Vec v) { return {Pixel(v.x), Pixel(v.y)}; }
bool Finite(render::Vec v) { return std::isfinite(v.x) && std::isfinite(v.y); }
COLORREF Colour(std::int32_t c) { return static_cast<COLORREF>(c) & 0xFFFFFF; }
double Length(render::Vec v) { return std::hypot(v.x, v.y); }
// A length in pixels as GDI draws it: whole pixels, one at least.
DWORD Pixels(double length) {
  return static_cast<DWORD>(std::clamp(std::lround(std::isfinite(length) ? length : 1), 1L, 100000L));
}

// The pane's picture: a 32-bit top-down bitmap whose pixels the sink may
// also set itself.
struct Canvas {
  HDC Dc = nullptr;
  std::uint32_t* Bits = nullptr;
  int Width = 0, Height = 0;
  RECT Clip{0, 0, 0x7FFFFFFF, 0x7FFFFFFF};  // pixels the sink may set itself
};

// Draws a scene whose coordinates are the pane's pixels onto a canvas, each
// primitive as render/Primitives.hpp says. A drawing's many small entities
// cost most of a paint: what falls within one pixel sets that pixel itself,
// and lines and arcs in one pen go to GDI together, as one PolyPolyline.
// What the sink sets itself keeps to the canvas's clip; GDI keeps to the
// clip region selected into its DC.
class GdiSink final : public render::SceneSink {
 public:
  GdiSink(const Canvas& canvas, const FontFace& face) : canvas_(canvas), dc_(canvas.Dc), face_(face) {
    SetBkMode(dc_, TRANSPARENT);
    oldPen_ = SelectObject(dc_, GetStockObject(BLACK_PEN));
    oldBrush_ = SelectObject(dc_, GetStockObject(NULL_BRUSH));
    oldFont_ = SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT));
  }
  ~GdiSink() override {
    Flush();
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    SelectObject(dc_, oldFont_);
    for (HPEN pen : pens_) DeleteObject(pen);
    for (auto& [key, pen] : inkPens_) DeleteObject(pen);
    for (auto& [key, brush] : brushes_) DeleteObject(brush);
    for (auto& [key, font] : fonts_) DeleteObject(font);
    GdiFlush();
  }
  GdiSink(const GdiSink&) = delete;
  GdiSink& operator=(const GdiSink&) = delete;

  // The sheet on its background, edged in grey one dot wide.
  void Begin(const render::Head& head) override {
    dot_ = render::DotLength(head);
    if (!std::isfinite(dot_) || dot_ <= 0) dot_ = 1;
    const double w = head.Sheet.Width / 2, h = head.Sheet.Height / 2;
    const render::Transform& m = head.Frame;
    POINT corners[4] = {PointOf(m({-w, -h})), PointOf(m({w, -h})), PointOf(m({w, h})), PointOf(m({-w, h}))};
    SelectObject(dc_, Brush(head.Background));
    SelectObject(dc_, Ink(0x808080, Pixels(dot_)));
    Polygon(dc_, corners, 4);
    SelectObject(dc_, GetStockObject(NULL_BRUSH));
  }

  // Width dots wide (whole pixels); the dashes, Dashes[i] * DashBit dots,
  // are cut by the sink itself from the stroke's start (GDI's own dashes
  // have units of their own: three pixels a unit under Wine). A pattern
  // shorter than two pixels cannot be told from a line: it is drawn solid.
  render::PenId AddPen(const render::Pen& pen) override {
    LOGBRUSH brush{BS_SOLID, Colour(pen.Color), 0};
    const DWORD width = Pixels(std::clamp(pen.Width, 1, 50) * dot_);
    const DWORD style = width == 1 ? PS_COSMETIC | PS_SOLID : PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER | PS_SOLID;
    HPEN made = ExtCreatePen(style, width, &brush, 0, nullptr);
    pens_.push_back(made ? made : CreatePen(PS_SOLID, static_cast<int>(width), Colour(pen.Color)));
    penColors_.push_back(pen.Color);
    std::vector<double> dashes;
    double period = 0;
    for (const int run : pen.Dashes) {
      dashes.push_back(std::max(0.0, run * pen.DashBit * dot_));
      period += dashes.back();
    }
    if (dashes.size() % 2 == 1) dashes.push_back(0);
    dashes_.push_back(period >= 2 && std::isfinite(period) ? std::move(dashes) : std::vector<double>{});
    return static_cast<render::PenId>(pens_.size() - 1);
  }

  void Add(const render::Primitive& primitive) override {
    std::visit([&](const auto& p) { Draw(p); }, primitive);
  }

 private:
  // A pixel set in the bitmap itself, once GDI has drawn what it was given.
  void Plot(long x, long y, std::int32_t color) {
    if (x < 0 || y < 0 || x >= canvas_.Width || y >= canvas_.Height || !canvas_.Bits) return;
    if (x < canvas_.Clip.left || y < canvas_.Clip.top || x >= canvas_.Clip.right || y >= canvas_.Clip.bottom) return;
    if (!direct_) {
      GdiFlush();
      direct_ = true;
    }
    const auto c = static_cast<std::uint32_t>(color);
    canvas_.Bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas_.Width) + static_cast<std::size_t>(x)] =
        (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  }
  void Plot(render::Vec at, std::int32_t color) { Plot(std::lround(at.x), std::lround(at.y), color); }
  // Whether points lie within one pixel of each other.
  static bool Tiny(render::Vec a, render::Vec b) { return std::abs(a.x - b.x) < 1 && std::abs(a.y - b.y) < 1; }

  // GDI is to draw next: what the sink set itself stays under it.
  void Gdi() { direct_ = false; }

  // Polylines of one pen, drawn together.
  void Line(HPEN pen, std::initializer_list<POINT> points) {
    if (pen != batchPen_) Flush();
    batchPen_ = pen;
    batchPoints_.insert(batchPoints_.end(), points);
    batchCounts_.push_back(static_cast<DWORD>(points.size()));
  }
  void Flush() {
    if (batchCounts_.empty()) return;
    Gdi();
    SelectObject(dc_, batchPen_);
    PolyPolyline(dc_, batchPoints_.data(), batchCounts_.data(), static_cast<DWORD>(batchCounts_.size()));
    batchPoints_.clear();
    batchCounts_.clear();
  }

  HPEN PenAt(std::size_t pen) { return pen < pens_.size() ? pens_[pen] : Ink(0); }
  std::int32_t ColorAt(std::size_t pen) const { return pen < penColors_.size() ? penColors_[pen] : 0; }
  // A solid pen of a colour and a width in pixels, made once.
  HPEN Ink(std::int32_t color, DWORD width = 1) {
    auto [at, added] = inkPens_.try_emplace({color, width}, nullptr);
    if (added) at->second = CreatePen(PS_SOLID, static_cast<int>(width), Colour(color));
    return at->second;
  }
  HBRUSH Brush(std::int32_t color) {
    auto [at, added] = brushes_.try_emplace(color, nullptr);
    if (added) at->second = CreateSolidBrush(Colour(color));
    return at->second;
  }

  void Draw(const render::Segment& s) {
    if (!Finite(s.From) || !Finite(s.To)) return;
    if (Tiny(s.From, s.To)) return Plot(s.From, ColorAt(s.Pen));
    if (Dashed(s.Pen)) return Dash(s.Pen, {s.From, s.To});
    Line(PenAt(s.Pen), {PointOf(s.From), PointOf(s.To)});
  }

  bool Dashed(render::PenId pen) const { return pen < dashes_.size() && !dashes_[pen].empty(); }

  // The dashes of a stroke through points, each a polyline of its own.
  void Dash(render::PenId pen, const std::vector<render::Vec>& points) {
    const std::vector<double>& pattern = dashes_[pen];
    const HPEN gdiPen = PenAt(pen);
    if (gdiPen != batchPen_) Flush();
    batchPen_ = gdiPen;
    batchArcPen_ = static_cast<render::PenId>(-1);
    std::size_t run = 0;
    double left = pattern[0];  // of the run, in pixels
    std::vector<POINT> piece;
    const auto end = [&] {
      if (piece.size() >= 2) {
        batchPoints_.insert(batchPoints_.end(), piece.begin(), piece.end());
        batchCounts_.push_back(static_cast<DWORD>(piece.size()));
      }
      piece.clear();
    };
    if (run % 2 == 0) piece.push_back(PointOf(points[0]));
    for (std::size_t i = 1; i < points.size(); ++i) {
      render::Vec from = points[i - 1];
      const render::Vec to = points[i];
      double length = Length({to.x - from.x, to.y - from.y});
      // At most a hundred thousand dashes a stroke.
      for (int cuts = 0; length > left && cuts < 100000; ++cuts) {
        const double t = left / length;
        from = {from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)};
        length -= left;
        if (run % 2 == 0) {
          piece.push_back(PointOf(from));
          end();
        } else {
          piece.push_back(PointOf(from));
        }
        run = (run + 1) % pattern.size();
        left = pattern[run];
      }
      left -= length;
      if (run % 2 == 0) piece.push_back(PointOf(to));
    }
    end();
  }

  void Draw(const render::EllipseArc& arc) {
    const render::Transform& m = arc.Shape;
    if (!m.Finite() || !std::isfinite(arc.Start) || !std::isfinite(arc.Sweep)) return;
    const double sweep = arc.Full ? 2 * std::numbers::pi : arc.Sweep;
    const double radius = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    if (radius < 0.5) return Plot({m.e, m.f}, ColorAt(arc.Pen));
    // Steps of about three pixels along the larger radius, 2 to 720.
    const int steps = static_cast<int>(std::clamp(std::abs(sweep) * radius / 3, 2.0, 720.0));
    if (Dashed(arc.Pen)) {
      std::vector<render::Vec> points;
      for (int i = 0; i <= steps; ++i) {
        const double t = arc.Start + sweep * i / steps;
        points.push_back(m({std::cos(t), std::sin(t)}));
      }
      return Dash(arc.Pen, points);
    }
    if (arc.Pen != batchArcPen_ || PenAt(arc.Pen) != batchPen_) Flush();
    batchPen_ = PenAt(arc.Pen);
    batchArcPen_ = arc.Pen;
    for (int i = 0; i <= steps; ++i) {
      const double t = arc.Start + sweep * i / steps;
      batchPoints_.push_back(PointOf(m({std::cos(t), std::sin(t)})));
    }
    batchCounts_.push_back(static_cast<DWORD>(steps + 1));
  }

  // A disc of 1.5 dots' radius: the pixels whose centres it holds, and the
  // pixel under its centre whatever its size.
  void Draw(const render::Dot& dot) {
    if (!Finite(dot.At)) return;
    const double r = std::min(1.5 * dot_, 1000.0);
    // Pixel (x, y) covers x to x + 1 with its centre at x + 0.5, as GDI
    // fills; the pixel a point rounds to is the one under it.
    const double cx = dot.At.x + 0.5, cy = dot.At.y + 0.5;
    Plot(dot.At, dot.Color);
    for (long y = std::lround(std::floor(cy - r)); y <= std::lround(std::ceil(cy + r)); ++y)
      for (long x = std::lround(std::floor(cx - r)); x <= std::lround(std::ceil(cx + r)); ++x) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        if (dx * dx + dy * dy <= r * r) Plot(x, y, dot.Color);
      }
  }

  // On the base line from Start to End, Height high; smaller than a text
  // reads, a line.
  void Draw(const render::Label& label) {
    if (!Finite(label.Start) || !Finite(label.End) || !Finite(label.Along) || !Finite(label.Up) ||
        !std::isfinite(label.Height))
      return;
    if (label.Height < kLeastTextPixels || label.Text.empty()) {
      if (Tiny(label.Start, label.End)) return Plot(label.Start, label.Color);
      return Line(Ink(label.Color), {PointOf(label.Start), PointOf(label.End)});
    }
    // The font's own base line lies about an eighth of the height above the
    // bottom of the characters.
    Text(text::Utf8ToWide(label.Text), label.Start, label.Along, label.Up, label.Height, Length({label.End.x - label.Start.x, label.End.y - label.Start.y}),
         0.12, false, label.Color);
  }

  void Draw(const render::ImageFrame& frame) {
    for (const render::Vec& corner : frame.Corners)
      if (!Finite(corner)) return;
    Flush();
    Gdi();
    POINT points[5];
    for (std::size_t i = 0; i < 4; ++i) points[i] = PointOf(frame.Corners[i]);
    points[4] = points[0];
    SelectObject(dc_, Ink(frame.Color, Pixels(dot_)));
    Polyline(dc_, points, 5);
    const render::PlacedName name = render::NameOf(frame);
    if (!(name.Height >= kLeastTextPixels) || !Finite(name.At) || !Finite(name.Along)) return;
    // Upright: a quarter turn from the base line, towards the screen's top
    // for a frame that is not turned.
    const render::Vec up{name.Along.y, -name.Along.x};
    Text(text::Utf8ToWide(frame.Name), name.At, name.Along, up, name.Height, 0, 0, true, frame.Color);
  }

  // A line of text on the base line through at (its start, or its middle
  // when centred), along its direction on the screen and up the other,
  // height high, its advance fitted to length (0: the font's own), the
  // font's base line raised by rise heights. The font is turned by its
  // escapement and widened or narrowed by its width, and each character's
  // advance set, so that the line spans length; GDI's own glyphs keep every
  // stroke (a world transform loses thin ones, an underscore among them).
  void Text(const std::wstring& text, render::Vec at, render::Vec along, render::Vec up, double height, double length,
            double rise, bool centred, std::int32_t color) {
    const double alongLength = Length(along), upLength = Length(up);
    if (text.empty() || !(alongLength > 0) || !(upLength > 0)) return;
    Flush();
    Gdi();
    const int pixels = std::clamp(static_cast<int>(std::lround(height)), 1, 2000);
    const int tenths = static_cast<int>(std::lround(std::atan2(-along.y, along.x) * 1800 / std::numbers::pi));
    const int count = static_cast<int>(std::min<std::size_t>(text.size(), 8192));
    SelectObject(dc_, FontOf(pixels, 0, tenths));
    SIZE extent{};
    GetTextExtentPoint32W(dc_, text.c_str(), count, &extent);
    if (length > 0 && extent.cx > 0 && std::abs(length / extent.cx - 1) > 0.02) {
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc_, &metrics);
      const long width = std::lround(metrics.tmAveCharWidth * length / extent.cx);
      SelectObject(dc_, FontOf(pixels, static_cast<int>(std::clamp(width, 1L, 4000L)), tenths));
    }
    // Each character's advance, so that together they make the length.
    std::vector<INT> ends(static_cast<std::size_t>(count)), advances(static_cast<std::size_t>(count));
    GetTextExtentExPointW(dc_, text.c_str(), count, 0, nullptr, ends.data(), &extent);
    const double fit = length > 0 && ends.back() > 0 ? length / ends.back() : 1;
    for (int i = 0, before = 0; i < count; ++i) {
      const int end = static_cast<int>(std::lround(ends[static_cast<std::size_t>(i)] * fit));
      advances[static_cast<std::size_t>(i)] = end - before;
      before = end;
    }
    const render::Vec u{up.x / upLength, up.y / upLength};
    const POINT origin = PointOf({at.x + rise * height * u.x, at.y + rise * height * u.y});
    SetTextColor(dc_, Colour(color));
    SetTextAlign(dc_, (centred ? TA_CENTER : TA_LEFT) | TA_BASELINE | TA_NOUPDATECP);
    ExtTextOutW(dc_, origin.x, origin.y, 0, nullptr, text.c_str(), static_cast<UINT>(count), advances.data());
    Underscores(text, count, advances, origin, along, u, centred, color);
  }

  // The font engine under Wine snaps the thin bar of an underscore away at
  // some sizes (IPAGothic at 20 pixels): each underscore is drawn again as
  // the font's underline, over its character's advance.
  void Underscores(const std::wstring& text, int count, const std::vector<INT>& advances, POINT origin,
                   render::Vec along, render::Vec up, bool centred, std::int32_t color) {
    if (text.find_first_of(L"_\xFF3F") == std::wstring::npos) return;
    OUTLINETEXTMETRICW metrics{};
    metrics.otmSize = sizeof metrics;
    if (!GetOutlineTextMetricsW(dc_, sizeof metrics, &metrics)) return;
    const double alongLength = Length(along);
    const render::Vec a{along.x / alongLength, along.y / alongLength};
    const double size = std::max(1, metrics.otmsUnderscoreSize);
    const double depth = -metrics.otmsUnderscorePosition + size / 2;
    double x = 0, total = 0;
    for (const INT advance : advances) total += advance;
    if (centred) x = -total / 2;
    const HPEN pen = Ink(color, Pixels(size));
    for (int i = 0; i < count; ++i) {
      const double next = x + advances[static_cast<std::size_t>(i)];
      const wchar_t c = text[static_cast<std::size_t>(i)];
      if (c == L'_' || c == L'\xFF3F') {
        const render::Vec from{origin.x + x * a.x - depth * up.x, origin.y + x * a.y - depth * up.y};
        const render::Vec to{origin.x + next * a.x - depth * up.x, origin.y + next * a.y - depth * up.y};
        Line(pen, {PointOf(from), PointOf(to)});
      }
      x = next;
    }
  }

  void Draw(const render::Fill& fill) {
    POINT points[4];
    for (std::size_t i = 0; i < 4; ++i)
      if (!Finite(fill.Corners[i])) return;
    if (Tiny(fill.Corners[0], fill.Corners[2]) && Tiny(fill.Corners[1], fill.Corners[3]))
      return Plot(fill.Corners[0], fill.Color);
    for (std::size_t i = 0; i < 4; ++i) points[i] = PointOf(fill.Corners[i]);
    Flush();
    Gdi();
    SelectObject(dc_, Brush(fill.Color));
    SelectObject(dc_, GetStockObject(NULL_PEN));
    Polygon(dc_, points, 4);
    SelectObject(dc_, GetStockObject(NULL_BRUSH));
  }

  void Draw(const render::GroupStart&) {}
  void Draw(const render::GroupEnd&) {}

  // The window's face at a character height in pixels, width (0: its own)
  // and turn in tenths of a degree anticlockwise.
  HFONT FontOf(int pixels, int width, int tenths) {
    auto [at, added] = fonts_.try_emplace({pixels, width, tenths}, nullptr);
    if (added) {
      LOGFONTW font{};
      font.lfHeight = -pixels;
      font.lfWidth = width;
      font.lfEscapement = font.lfOrientation = tenths;
      font.lfCharSet = face_.CharSet;
      font.lfQuality = ANTIALIASED_QUALITY;
      lstrcpynW(font.lfFaceName, face_.Name.c_str(), LF_FACESIZE);
      at->second = CreateFontIndirectW(&font);
    }
    return at->second;
  }

  const Canvas& canvas_;
  HDC dc_;
  const FontFace& face_;
  HGDIOBJ oldPen_, oldBrush_, oldFont_;
  std::vector<HPEN> pens_;
  std::vector<std::int32_t> penColors_;
  std::vector<std::vector<double>> dashes_;  // per pen: dash, gap ... in pixels; empty: solid
  std::map<std::pair<std::int32_t, DWORD>, HPEN> inkPens_;
  std::map<std::int32_t, HBRUSH> brushes_;
  std::map<std::tuple<int, int, int>, HFONT> fonts_;
  double dot_ = 1;       // pixels
  bool direct_ = false;  // the last pixels were set by the sink, not GDI
  HPEN batchPen_ = nullptr;
  render::PenId batchArcPen_ = static_cast<render::PenId>(-1);
  std::vector<POINT> batchPoints_;
  std::vector<DWORD> batchCounts_;
};

class Win32PreviewPane : public PreviewPane {
 public:
  Win32PreviewPane(Win32Platform& platform, Win32Window& window, std::string name, Bounds bounds)
      : platform_(platform), window_(window), name_(std::move(name)) {
    static const bool registered = RegisterWindowClass(kPaneClass, Proc, CS_DBLCLKS);
    if (!registered) throw std::runtime_error("cannot register the preview pane's class");
    const Bounds s = window.Scale(bounds);
    hwnd_ = CreateWindowExW(0, kPaneClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, s.Left, s.Top, s.Width,
                            s.Height, window.Handle(), nullptr, Instance(), nullptr);
    if (!hwnd_) throw std::runtime_error("cannot create the preview pane");
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    window.Adopt(hwnd_, bounds, kStatusFont);
    id_ = platform.Register(name_, hwnd_, nullptr);
    SetTimer(hwnd_, kTimer, kTickMs, nullptr);
  }
  ~Win32PreviewPane() override {
    if (IsWindow(hwnd_)) {
      KillTimer(hwnd_, kTimer);
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    }
    platform_.Unregister(name_, id_);
    if (buffer_) DeleteObject(buffer_);
  }
  Win32PreviewPane(const Win32PreviewPane&) = delete;
  Win32PreviewPane& operator=(const Win32PreviewPane&) = delete;

  const std::string& Name() const override { return name_; }
  void SetFocus() override { ::SetFocus(hwnd_); }
  int Width() const override { return Client().right; }
  int Height() const override { return Client().bottom; }
  void SetPlace(Bounds bounds) override { window_.Replace(hwnd_, bounds); }
  void Repaint() override {
    stale_ = true;
    InvalidateRect(hwnd_, nullptr, FALSE);
  }
  void PaintOver(Bounds pixels, const std::function<void(render::SceneSink& sink)>& draw) override {
    // Until the whole picture is drawn, a part waits for it.
    if (!buffer_ || stale_) return Repaint();
    RECT part{pixels.Left, pixels.Top, pixels.Left + pixels.Width, pixels.Top + pixels.Height};
    const RECT whole{0, 0, bufferSize_.cx, bufferSize_.cy};
    if (pixels.Width <= 0 || pixels.Height <= 0 || !IntersectRect(&part, &part, &whole)) return;
    const HDC screen = GetDC(hwnd_);
    const HDC memory = CreateCompatibleDC(screen);
    const HGDIOBJ old = SelectObject(memory, buffer_);
    const HRGN clip = CreateRectRgnIndirect(&part);
    SelectClipRgn(memory, clip);
    DrawOnto(memory, part, draw);
    SelectClipRgn(memory, nullptr);
    DeleteObject(clip);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(hwnd_, screen);
    // The copy to the screen draws the status line over it again.
    InvalidateRect(hwnd_, &part, FALSE);
  }
  // One message however often it is called before the tick runs; a Wake
  // during the tick brings another.
  // From the window's own thread (more to paint) a timer of the shortest
  // period: timers come after the user's input, so that a long run of
  // ticks never holds a click or a key back. From another thread (a
  // drawing read) a posted message, which a timer cannot be.
  void Wake() override {
    if (GetWindowThreadProcessId(hwnd_, nullptr) == GetCurrentThreadId()) {
      SetTimer(hwnd_, kSoonTimer, USER_TIMER_MINIMUM, nullptr);
      return;
    }
    if (!wakePosted_.exchange(true) && !PostMessageW(hwnd_, kWake, 0, 0)) wakePosted_ = false;
  }
  void SetStatus(std::string_view utf8) override {
    const std::wstring status = text::Utf8ToWide(utf8);
    if (status == status_) return;
    status_ = status;
    InvalidateRect(hwnd_, nullptr, FALSE);
  }

 private:
  RECT Client() const {
    RECT r{};
    GetClientRect(hwnd_, &r);
    return r;
  }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Win32PreviewPane*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    return self->OnMessage(msg, wParam, lParam);
  }

  static ClickKeys KeysOf(WPARAM wParam) { return {(wParam & MK_CONTROL) != 0, (wParam & MK_SHIFT) != 0}; }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (msg) {
      case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        return 0;
      case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
      case WM_ERASEBKGND:
        return 1;  // the bitmap covers the pane
      case WM_PAINT:
        Paint();
        return 0;
      case WM_LBUTTONDOWN:
        // A click once the button comes up, unless the mouse moved past the
        // system's drag distance first: then it is a drag.
        press_ = Press{x, y, x, y, KeysOf(wParam), false};
        SetCapture(hwnd_);
        return 0;
      case WM_LBUTTONUP:
        if (press_) {
          const Press press = *press_;
          press_.reset();
          if (GetCapture() == hwnd_) ReleaseCapture();
          if (!press.Dragging && OnClick) platform_.Dispatch([&] { OnClick(press.X, press.Y, press.Keys); });
        }
        return 0;
      case WM_CAPTURECHANGED:
        // Taken by another window (a box): the press ends without a click.
        if (reinterpret_cast<HWND>(lParam) != hwnd_) press_.reset();
        // The system may forget the leave it was to tell with the capture.
        tracking_ = false;
        return 0;
      case WM_LBUTTONDBLCLK:
        // The second press of a double click: the first has given its click.
        if (OnDoubleClick) platform_.Dispatch([&] { OnDoubleClick(x, y); });
        return 0;
      case WM_MOUSEMOVE:
        if (!tracking_) {
          TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd_, 0};
          tracking_ = TrackMouseEvent(&track) != FALSE;
        }
        if (press_ && (wParam & MK_LBUTTON)) Dragged(x, y);
        if (OnHover) platform_.Dispatch([&] { OnHover(x, y); });
        return 0;
      case WM_MOUSELEAVE:
        tracking_ = false;
        if (OnLeave) platform_.Dispatch(OnLeave);
        return 0;
      case WM_MOUSEWHEEL: {
        POINT at{x, y};  // on the screen
        ScreenToClient(hwnd_, &at);
        const double notches = static_cast<double>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
        const ClickKeys keys = KeysOf(GET_KEYSTATE_WPARAM(wParam));
        if (OnWheel) platform_.Dispatch([&] { OnWheel(at.x, at.y, notches, keys); });
        return 0;
      }
      case WM_TIMER:
      case kWake:
        if (msg == kWake) wakePosted_ = false;
        if (msg == WM_TIMER && wParam == kSoonTimer) KillTimer(hwnd_, kSoonTimer);
        // A tick that fails is not said: the next one tries again, and a box
        // every 50 ms would stop the window.
        if ((msg == kWake || wParam == kTimer || wParam == kSoonTimer) && OnTick) try {
            OnTick();
          } catch (...) {
          }
        return 0;
      default:
        break;
    }
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
  }

  // The mouse moved with the button held since a press on the pane.
  void Dragged(int x, int y) {
    if (!press_->Dragging) {
      // Past the system's drag rectangle, centred on the press.
      if (std::abs(x - press_->X) * 2 <= GetSystemMetrics(SM_CXDRAG) &&
          std::abs(y - press_->Y) * 2 <= GetSystemMetrics(SM_CYDRAG))
        return;
      press_->Dragging = true;
    }
    const int dx = x - press_->LastX, dy = y - press_->LastY;
    press_->LastX = x;
    press_->LastY = y;
    if ((dx != 0 || dy != 0) && OnDrag) platform_.Dispatch([&] { OnDrag(dx, dy); });
  }

  // Draws into the buffer selected into memory, clipped to part. A picture
  // that fails keeps what was drawn, and its cause takes the status line
  // until a picture is drawn whole (a box from inside a paint would be
  // painted over by the next).
  void DrawOnto(HDC memory, const RECT& part, const std::function<void(render::SceneSink& sink)>& draw) {
    try {
      const Canvas canvas{memory, bits_, bufferSize_.cx, bufferSize_.cy, part};
      {
        GdiSink sink(canvas, platform_.Face());
        draw(sink);
      }
      failure_.clear();
    } catch (const std::exception& e) {
      failure_ = text::Utf8ToWide(e.what());
    } catch (...) {
      failure_ = L"?";
    }
  }

  void Paint() {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd_, &ps);
    const RECT client = Client();
    if (client.right > 0 && client.bottom > 0) {
      const HDC memory = CreateCompatibleDC(dc);
      if (!buffer_ || bufferSize_.cx != client.right || bufferSize_.cy != client.bottom) {
        if (buffer_) DeleteObject(buffer_);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = client.right;
        info.bmiHeader.biHeight = -client.bottom;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        buffer_ = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<std::uint32_t*>(bits);
        bufferSize_ = {client.right, client.bottom};
        stale_ = true;
      }
      const HGDIOBJ old = SelectObject(memory, buffer_);
      if (stale_) {
        stale_ = false;
        FillRect(memory, &client, GetSysColorBrush(COLOR_APPWORKSPACE));
        if (Draw) DrawOnto(memory, client, Draw);
      }
      BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
      SelectObject(memory, old);
      DeleteDC(memory);
      PaintStatus(dc, client);
    }
    EndPaint(hwnd_, &ps);
  }

  void PaintStatus(HDC dc, const RECT& client) {
    const std::wstring& line = failure_.empty() ? status_ : failure_;
    if (line.empty()) return;
    RECT strip{0, client.bottom - window_.Scale(kStatusHeight), client.right, client.bottom};
    FillRect(dc, &strip, GetSysColorBrush(COLOR_BTNFACE));
    const HGDIOBJ old = SelectObject(dc, font_ ? font_ : platform_.Font(window_.Scale(kStatusFont)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    strip.left += window_.Scale(4);
    DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &strip,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
  }

  // A press of the left button on the pane, while it is held.
  struct Press {
    int X, Y;          // where it was pressed
    int LastX, LastY;  // where the last drag went to
    ClickKeys Keys;
    bool Dragging;
  };

  Win32Platform& platform_;
  Win32Window& window_;
  std::string name_;
  HWND hwnd_ = nullptr;
  int id_ = 0;
  HBITMAP buffer_ = nullptr;
  std::uint32_t* bits_ = nullptr;  // the buffer's pixels
  SIZE bufferSize_{0, 0};
  bool stale_ = true;
  std::wstring status_;
  std::wstring failure_;  // why the last picture could not be drawn whole
  HFONT font_ = nullptr;  // the status line's, the window's face at its scale
  std::optional<Press> press_;
  bool tracking_ = false;  // the system tells when the mouse leaves
  std::atomic<bool> wakePosted_{false};
};

}  // namespace

HWND WheelTarget(const MSG& msg) {
  const HWND under = WindowFromPoint({GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)});
  wchar_t cls[32] = {};
  if (under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId() && GetClassNameW(under, cls, 32) &&
      lstrcmpW(cls, kPaneClass) == 0)
    return under;
  return msg.hwnd;
}

std::unique_ptr<PreviewPane> Win32Platform::CreatePreviewPane(Window& parent, std::string name, Bounds bounds) {
  return std::make_unique<Win32PreviewPane>(*this, static_cast<Win32Window&>(parent), std::move(name), bounds);
}

}  // namespace zorvik::ui
