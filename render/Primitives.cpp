/*
 * Measures and transforms a picture's primitives for whatever output draws them. Finite and Mapped
 * each dispatch over the Primitive variant with one overload per alternative, so a new alternative
 * does not compile until both handle it. NameOf and WrapInEms rest on the width estimate of Ems,
 * which needs no font. Nothing here keeps state between calls.
 */
#include "render/Primitives.hpp"

#include <algorithm>
#include <cmath>

namespace zorvik::render {
namespace {

bool Finite(Vec v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(const std::array<Vec, 4>& corners) {
  return std::all_of(corners.begin(), corners.end(), [](Vec v) { return Finite(v); });
}
double Length(Vec v) { return std::hypot(v.x, v.y); }

}  // namespace

double DotLength(const Head& head) {
  // A given Dot is already in picture coordinates, so the frame is not applied to it again.
  if (head.Dot > 0 && std::isfinite(head.Dot)) return head.Dot;
  double dot = std::max(head.Sheet.Width, head.Sheet.Height) / 1000.0;
  // Written as !(dot > 0) so that NaN takes the fallback too.
  if (!(dot > 0) || !std::isfinite(dot)) dot = 0.4;
  // The root of the determinant is the frame's mean scale; abs is needed because a frame that
  // flips y has a negative one. A 420 by 297 sheet under a doubling frame gives 0.42 * 2 = 0.84.
  return dot * std::sqrt(std::abs(head.Frame.Determinant()));
}

double Ems(std::string_view utf8) {
  double ems = 0;
  for (const char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    // UTF-8 continuation bytes (10xxxxxx) add nothing, so a multi-byte character counts once, at
    // its lead byte.
    if (u < 0x80)
      ems += 0.6;
    else if ((u & 0xC0) != 0x80)
      ems += 1.0;
  }
  return ems;
}

std::vector<std::string> WrapInEms(std::string_view utf8, double ems, std::string_view mark) {
  std::vector<std::string> lines(1);
  double used = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto u = static_cast<unsigned char>(utf8[i]);
    // The minimum keeps a sequence cut off at the end of the text from reaching past it.
    const std::size_t n = std::min<std::size_t>(u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : u >= 0xC0 ? 2 : 1, utf8.size() - i);
    const double w = u < 0x80 ? 0.6 : 1.0;
    // An empty line takes its character even when that is wider than ems; otherwise the loop would
    // add empty lines forever.
    if (used + w > ems && !lines.back().empty()) {
      std::string& full = lines.back();
      const std::size_t at = mark.empty() ? std::string::npos : full.rfind(mark);
      // A mark that ends the line leaves nothing to carry over, so the line breaks plainly. With
      // mark "," a full "ab,cd" has at = 2 and 5 / 2 = 2, and splits into "ab," and "cd".
      if (at != std::string::npos && at + mark.size() < full.size() && at >= full.size() / 2) {
        std::string rest = full.substr(at + mark.size());
        full.resize(at + mark.size());
        lines.push_back(std::move(rest));
      } else {
        lines.emplace_back();
      }
      // The carried-over rest already takes up room on the new line.
      used = Ems(lines.back());
    }
    lines.back().append(utf8, i, n);
    used += w;
    i += n;
  }
  return lines;
}

PlacedName NameOf(const ImageFrame& frame) {
  const double ems = Ems(frame.Name);
  const std::array<Vec, 4>& c = frame.Corners;
  const Vec along{c[1].x - c[0].x, c[1].y - c[0].y};
  const double width = Length(along), height = Length({c[3].x - c[0].x, c[3].y - c[0].y});
  // A 200 by 100 frame with a ten-letter ASCII name (6 ems) gives min(10, 160 / 6) = 10.
  const double size = std::min(0.1 * height, 0.8 * width / std::max(ems, 1.0));
  const Vec centre{0.5 * (c[0].x + c[2].x), 0.5 * (c[0].y + c[2].y)};
  const Vec down = height > 0 ? Vec{(c[0].x - c[3].x) / height, (c[0].y - c[3].y) / height} : Vec{0, 1};
  // The base line lies 0.35 of the size below the centre, towards the frame's lower edge, so the
  // characters look centred.
  return {{centre.x + 0.35 * size * down.x, centre.y + 0.35 * size * down.y}, along, size};
}

bool Finite(const Primitive& primitive) {
  struct {
    bool operator()(const Segment& s) const { return Finite(s.From) && Finite(s.To); }
    bool operator()(const EllipseArc& a) const {
      return a.Shape.Finite() && std::isfinite(a.Start) && std::isfinite(a.Sweep);
    }
    bool operator()(const Dot& d) const { return Finite(d.At); }
    bool operator()(const Label& l) const {
      return Finite(l.Start) && Finite(l.End) && Finite(l.Along) && Finite(l.Up) && std::isfinite(l.Height);
    }
    bool operator()(const ImageFrame& f) const { return Finite(f.Corners); }
    bool operator()(const Fill& f) const { return Finite(f.Corners); }
    bool operator()(const GroupStart&) const { return true; }
    bool operator()(const GroupEnd&) const { return true; }
  } finite;
  return std::visit(finite, primitive);
}

Primitive Mapped(const Primitive& primitive, const Transform& m) {
  const auto corners = [&](const std::array<Vec, 4>& c) {
    return std::array<Vec, 4>{m(c[0]), m(c[1]), m(c[2]), m(c[3])};
  };
  struct {
    const Transform& m;
    const decltype(corners)& four;
    Primitive operator()(const Segment& s) const { return Segment{m(s.From), m(s.To), s.Pen}; }
    // Start and Sweep are angles on the unit circle before Shape applies, so they hold even when m
    // mirrors.
    Primitive operator()(const EllipseArc& a) const { return EllipseArc{m * a.Shape, a.Start, a.Sweep, a.Full, a.Pen}; }
    Primitive operator()(const Dot& d) const { return Dot{m(d.At), d.Color}; }
    Primitive operator()(const Label& l) const {
      const Vec up = m.Linear(l.Up);
      const double upLength = Length(l.Up);
      // Without an upright direction to measure, the height takes the mean scale of m.
      const double scale = upLength > 0 ? Length(up) / upLength : std::sqrt(std::abs(m.Determinant()));
      return Label{m(l.Start), m(l.End), m.Linear(l.Along), up, l.Height * scale, l.Color, l.Font, l.Text};
    }
    Primitive operator()(const ImageFrame& f) const { return ImageFrame{four(f.Corners), f.Color, f.Name}; }
    Primitive operator()(const Fill& f) const { return Fill{four(f.Corners), f.Color}; }
    Primitive operator()(const GroupStart& g) const { return g; }
    Primitive operator()(const GroupEnd& g) const { return g; }
  } map{m, corners};
  return std::visit(map, primitive);
}

}  // namespace zorvik::render
