#include "index/SheetGeometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>

namespace zorvik::index {
namespace {

using jww::Transform;
using jww::Vec;

constexpr double kTwoPi = 2 * std::numbers::pi;

template <class... Values>
bool AllFinite(Values... values) {
  return (std::isfinite(values) && ...);
}

double Right(const Area& sheet) { return sheet.Left + sheet.Width; }
double Top(const Area& sheet) { return sheet.Bottom + sheet.Height; }

bool OnSheet(Vec p, const Area& sheet) {
  return p.x >= sheet.Left && p.x <= Right(sheet) && p.y >= sheet.Bottom && p.y <= Top(sheet);
}

// The edges of the sheet: x = Left, x = Right, y = Bottom, y = Top.
enum class Edge { Left, Right, Bottom, Top };

// The point of the line from a to b where it meets edge, the other
// coordinate found from the end nearer to the edge (so that the distance
// that rounds is the short one), kept within the sheet.
Vec PointOnEdge(Vec a, Vec b, Edge edge, const Area& sheet) {
  const bool vertical = edge == Edge::Left || edge == Edge::Right;
  const double at = edge == Edge::Left ? sheet.Left : edge == Edge::Right ? Right(sheet)
                  : edge == Edge::Bottom ? sheet.Bottom : Top(sheet);
  // u runs along the edge's normal, v along the edge.
  const double ua = vertical ? a.x : a.y, ub = vertical ? b.x : b.y;
  const double va = vertical ? a.y : a.x, vb = vertical ? b.y : b.x;
  const bool fromA = std::abs(at - ua) <= std::abs(at - ub);
  // Halves keep differences of far-apart coordinates finite.
  const double slope = (vb * 0.5 - va * 0.5) / (ub * 0.5 - ua * 0.5);
  double v = fromA ? va + (at - ua) * slope : vb + (at - ub) * slope;
  if (!std::isfinite(v)) v = fromA ? va : vb;
  if (vertical) return {at, std::clamp(v, sheet.Bottom, Top(sheet))};
  return {std::clamp(v, sheet.Left, Right(sheet)), at};
}

// Sutherland-Hodgman: the part of a polygon on the inner side of one edge.
std::vector<Vec> ClipPolygon(const std::vector<Vec>& polygon, Edge edge, const Area& sheet) {
  const auto inside = [&](Vec p) {
    switch (edge) {
      case Edge::Left: return p.x >= sheet.Left;
      case Edge::Right: return p.x <= Right(sheet);
      case Edge::Bottom: return p.y >= sheet.Bottom;
      case Edge::Top: return p.y <= Top(sheet);
    }
    return false;
  };
  std::vector<Vec> out;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vec from = polygon[i], to = polygon[(i + 1) % polygon.size()];
    const bool fromIn = inside(from), toIn = inside(to);
    if (fromIn) out.push_back(from);
    if (fromIn != toIn) {
      Vec cut = PointOnEdge(from, to, edge, sheet);
      // Only the coordinate across this edge is the edge's; the other stays
      // free for the edges that follow.
      if (edge == Edge::Left || edge == Edge::Right)
        cut.y = std::clamp(cut.y, std::min(from.y, to.y), std::max(from.y, to.y));
      else
        cut.x = std::clamp(cut.x, std::min(from.x, to.x), std::max(from.x, to.x));
      out.push_back(cut);
    }
  }
  return out;
}

// The angle in [0, 2 pi) of a turn.
double Turn(double radians) {
  double t = std::fmod(radians, kTwoPi);
  if (t < 0) t += kTwoPi;
  return t;
}

// M = R(phi) diag(s1, s2) R(theta) for a 2 x 2 matrix [[p, q], [r, s]]
// (x' = p x + q y, y' = r x + s y); s2 is negative when M mirrors.
struct Decomposed {
  double phi, s1, s2, theta;
};
Decomposed Decompose(double p, double q, double r, double s) {
  const double e = (p + s) / 2, f = (p - s) / 2, g = (r + q) / 2, h = (r - q) / 2;
  const double big = std::hypot(e, h), small = std::hypot(f, g);
  const double a1 = std::atan2(g, f), a2 = std::atan2(h, e);
  return {(a2 + a1) / 2, big + small, big - small, (a2 - a1) / 2};
}

// The cosine and sine of the turn that radians(angle) gives, for the angle
// last asked of this one: a drawing's texts and arcs mostly share a few
// angles, asked one after the other.
struct Turned {
  double angle = std::numeric_limits<double>::quiet_NaN();
  double cos = 0, sin = 0;

  template <class Radians>
  const Turned& At(double a, Radians radians) {
    if (!(a == angle)) {
      const double r = radians(a);
      *this = {a, std::cos(r), std::sin(r)};
    }
    return *this;
  }
};

}  // namespace

void Box::Add(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    Invalid = true;
    return;
  }
  Left = std::min(Left, x);
  Right = std::max(Right, x);
  Bottom = std::min(Bottom, y);
  Top = std::max(Top, y);
}

void Box::Add(const Box& other) {
  Invalid = Invalid || other.Invalid;
  if (other.Empty()) return;
  Add(other.Left, other.Bottom);
  Add(other.Right, other.Top);
}

bool Meets(const Box& box, const Area& sheet) {
  if (box.Invalid || box.Empty()) return false;
  return box.Right >= sheet.Left && box.Left <= index::Right(sheet) && box.Top >= sheet.Bottom &&
         box.Bottom <= index::Top(sheet);
}

bool Within(const Box& box, const Area& sheet) {
  if (box.Invalid || box.Empty()) return false;
  return box.Left >= sheet.Left && box.Right <= index::Right(sheet) && box.Bottom >= sheet.Bottom &&
         box.Top <= index::Top(sheet);
}

Box Placed(const Box& box, const Transform& m) {
  Box placed;
  placed.Invalid = box.Invalid;
  if (box.Empty()) return placed;
  for (const double x : {box.Left, box.Right})
    for (const double y : {box.Bottom, box.Top}) {
      const Vec p = m({x, y});
      placed.Add(p.x, p.y);
    }
  return placed;
}

Box BoxOf(const jww::Line& line) {
  Box box;
  box.Add(line.StartX, line.StartY);
  box.Add(line.EndX, line.EndY);
  return box;
}

Box BoxOf(const jww::Arc& arc) {
  thread_local Turned tilt;
  const Turned& t = tilt.At(arc.TiltAngle, [](double angle) { return angle; });
  const double a = std::abs(arc.Radius), b = std::abs(arc.Radius * jww::FlatnessOf(arc));
  const double c = t.cos, s = t.sin;
  const double dx = std::hypot(a * c, b * s), dy = std::hypot(a * s, b * c);
  Box box;
  box.Add(arc.CenterX - dx, arc.CenterY - dy);
  box.Add(arc.CenterX + dx, arc.CenterY + dy);
  return box;
}

Box BoxOf(const jww::Point& point) {
  Box box;
  box.Add(point.X, point.Y);
  return box;
}

Box BoxOf(const jww::Text& t) {
  // The direction up the characters, in degrees from the base line's angle.
  thread_local Turned up;
  const Turned& u = up.At(t.Angle, [](double angle) { return (angle + 90) * std::numbers::pi / 180; });
  const double ux = u.cos * t.SizeY, uy = u.sin * t.SizeY;
  Box box;
  box.Add(t.StartX, t.StartY);
  box.Add(t.EndX, t.EndY);
  box.Add(t.StartX + ux, t.StartY + uy);
  box.Add(t.EndX + ux, t.EndY + uy);
  return box;
}

Box BoxOf(const jww::Dimension& d) {
  Box box = BoxOf(d.Line);
  box.Add(BoxOf(d.Text));
  if (d.SxfMode != 0) {
    box.Add(BoxOf(d.AuxLine1));
    box.Add(BoxOf(d.AuxLine2));
    for (const jww::Point* p : {&d.AuxPoint1, &d.AuxPoint2, &d.AuxPoint3, &d.AuxPoint4}) box.Add(p->X, p->Y);
  }
  return box;
}

Box BoxOf(const jww::Solid& s) {
  Box box;
  box.Add(s.StartX, s.StartY);
  box.Add(s.Point2X, s.Point2Y);
  box.Add(s.Point3X, s.Point3Y);
  box.Add(s.EndX, s.EndY);
  return box;
}

bool Finite(const jww::Line& l) { return AllFinite(l.StartX, l.StartY, l.EndX, l.EndY); }
bool Finite(const jww::Arc& a) {
  return AllFinite(a.CenterX, a.CenterY, a.Radius, a.StartAngle, a.ArcAngle, a.TiltAngle, a.Flatness);
}
bool Finite(const jww::Point& p) { return AllFinite(p.X, p.Y, p.Angle, p.Scale); }
bool Finite(const jww::Text& t) {
  return AllFinite(t.StartX, t.StartY, t.EndX, t.EndY, t.SizeX, t.SizeY, t.Spacing, t.Angle);
}
bool Finite(const jww::Dimension& d) {
  return Finite(d.Line) && Finite(d.Text) && Finite(d.AuxLine1) && Finite(d.AuxLine2) && Finite(d.AuxPoint1) &&
         Finite(d.AuxPoint2) && Finite(d.AuxPoint3) && Finite(d.AuxPoint4);
}
bool Finite(const jww::Solid& s) {
  return AllFinite(s.StartX, s.StartY, s.EndX, s.EndY, s.Point2X, s.Point2Y, s.Point3X, s.Point3Y);
}
bool Finite(const jww::BlockInsert& b) { return AllFinite(b.X, b.Y, b.ScaleX, b.ScaleY, b.Angle); }

std::optional<jww::Line> CutLine(const jww::Line& line, const Area& sheet) {
  if (!Finite(line)) return std::nullopt;
  const Vec a{line.StartX, line.StartY}, b{line.EndX, line.EndY};
  // Most lines of a drawing lie on its sheet whole.
  if (OnSheet(a, sheet) && OnSheet(b, sheet)) return line;
  // Liang-Barsky with each end's parameter measured from that end: t, how
  // far along the line the edge it lies beyond is met, and u = 1 - t, found
  // from the other end. Whichever of the two is the smaller is exact enough
  // to compare, so far-away ends round nothing away.
  struct Entry {
    double t = 0, u = 1;
    std::optional<Edge> edge;
    bool Before(const Entry& other) const { return t < 0.5 || other.t < 0.5 ? t < other.t : u > other.u; }
  } fromA, fromB;
  const struct {
    double a, b;  // how far each end lies beyond the edge
    Edge edge;
  } sides[] = {{sheet.Left - a.x, sheet.Left - b.x, Edge::Left},
               {a.x - index::Right(sheet), b.x - index::Right(sheet), Edge::Right},
               {sheet.Bottom - a.y, sheet.Bottom - b.y, Edge::Bottom},
               {a.y - index::Top(sheet), b.y - index::Top(sheet), Edge::Top}};
  for (const auto& side : sides) {
    if (side.a > 0 && side.b > 0) return std::nullopt;
    // Halves keep the sums finite.
    const double beyond = side.a > 0 ? side.a * 0.5 : side.b * 0.5, within = side.a > 0 ? -side.b * 0.5 : -side.a * 0.5;
    if (!(beyond > 0)) continue;
    const Entry entry{beyond / (beyond + within), within / (beyond + within), side.edge};
    Entry& end = side.a > 0 ? fromA : fromB;
    if (end.Before(entry)) end = entry;
  }
  // The line meets the sheet when the two cuts do not pass each other.
  const bool meets = fromA.t < 0.5 && fromB.t < 0.5   ? true
                     : fromA.t >= 0.5 && fromB.t >= 0.5 ? fromA.t == 0.5 && fromB.t == 0.5
                     : fromA.t >= 0.5                   ? fromA.u >= fromB.t
                                                        : fromB.u >= fromA.t;
  if (!meets) return std::nullopt;
  jww::Line cut = line;
  if (fromA.edge) {
    const Vec p = PointOnEdge(a, b, *fromA.edge, sheet);
    cut.StartX = p.x, cut.StartY = p.y;
  }
  if (fromB.edge) {
    const Vec p = PointOnEdge(a, b, *fromB.edge, sheet);
    cut.EndX = p.x, cut.EndY = p.y;
  }
  return cut;
}

std::vector<jww::Arc> CutArc(const jww::Arc& arc, const Area& sheet) {
  if (!Finite(arc)) return {};
  const Box box = BoxOf(arc);
  if (Within(box, sheet)) return {arc};
  if (!Meets(box, sheet)) return {};

  // p(t) = centre + R(tilt) (r cos t, r f sin t): x = cx + A cos t + B sin t,
  // y = cy + C cos t + D sin t.
  const double r = arc.Radius, f = jww::FlatnessOf(arc);
  const double ct = std::cos(arc.TiltAngle), st = std::sin(arc.TiltAngle);
  const double A = r * ct, B = -r * f * st, C = r * st, D = r * f * ct;
  const bool full = arc.FullCircle != 0 || std::abs(arc.ArcAngle) >= kTwoPi;
  const double direction = full || arc.ArcAngle >= 0 ? 1 : -1;
  const double length = full ? kTwoPi : std::abs(arc.ArcAngle);
  const auto at = [&](double u) {
    const double t = arc.StartAngle + direction * u;
    return Vec{arc.CenterX + A * std::cos(t) + B * std::sin(t), arc.CenterY + C * std::cos(t) + D * std::sin(t)};
  };

  // Where the ellipse crosses each edge line, as distances u along the arc.
  std::vector<double> cuts{0, length};
  const auto crossings = [&](double a, double b, double centre, double edge) {
    const double rho = std::hypot(a, b);
    if (!(rho > 0)) return;
    const double k = (edge - centre) / rho;
    if (!(std::abs(k) <= 1)) return;
    const double phi = std::atan2(b, a), spread = std::acos(k);
    for (const double t : {phi + spread, phi - spread}) {
      const double u = Turn(direction * (t - arc.StartAngle));
      if (u > 0 && u < length) cuts.push_back(u);
    }
  };
  crossings(A, B, arc.CenterX, sheet.Left);
  crossings(A, B, arc.CenterX, index::Right(sheet));
  crossings(C, D, arc.CenterY, sheet.Bottom);
  crossings(C, D, arc.CenterY, index::Top(sheet));
  std::sort(cuts.begin(), cuts.end());

  // The stretches between cuts whose middle lies on the sheet, joined where
  // they meet.
  std::vector<std::pair<double, double>> on;  // from, to
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const double from = cuts[i], to = cuts[i + 1];
    if (!(to > from) || !OnSheet(at((from + to) / 2), sheet)) continue;
    if (!on.empty() && on.back().second == from)
      on.back().second = to;
    else
      on.push_back({from, to});
  }
  if (on.size() == 1 && on[0].first == 0 && on[0].second == length) return {arc};
  // Round a circle, the stretch through its start is one.
  if (full && on.size() > 1 && on.front().first == 0 && on.back().second == length) {
    on.front().first = on.back().first - length;
    on.pop_back();
  }
  std::vector<jww::Arc> pieces;
  for (const auto& [from, to] : on) {
    jww::Arc piece = arc;
    piece.FullCircle = 0;
    piece.StartAngle = Turn(arc.StartAngle + direction * (direction > 0 ? from : to));
    piece.ArcAngle = to - from;
    pieces.push_back(piece);
  }
  return pieces;
}

std::vector<jww::Solid> CutSolid(const jww::Solid& solid, const Area& sheet) {
  if (!Finite(solid)) return {};
  const Box box = BoxOf(solid);
  if (Within(box, sheet)) return {solid};
  if (!Meets(box, sheet)) return {};
  // The corners in drawing order: start, end, second, third point.
  std::vector<Vec> polygon{{solid.StartX, solid.StartY},
                           {solid.EndX, solid.EndY},
                           {solid.Point2X, solid.Point2Y},
                           {solid.Point3X, solid.Point3Y}};
  for (const Edge edge : {Edge::Left, Edge::Right, Edge::Bottom, Edge::Top}) {
    polygon = ClipPolygon(polygon, edge, sheet);
    if (polygon.empty()) return {};
  }
  // A fan of quadrilaterals from the first corner; a last triangle repeats
  // its third corner.
  std::vector<jww::Solid> pieces;
  for (std::size_t k = 1; k + 1 < polygon.size(); k += 2) {
    const Vec b = polygon[k], c = polygon[k + 1], d = k + 2 < polygon.size() ? polygon[k + 2] : c;
    jww::Solid piece = solid;
    piece.StartX = polygon[0].x, piece.StartY = polygon[0].y;
    piece.EndX = b.x, piece.EndY = b.y;
    piece.Point2X = c.x, piece.Point2Y = c.y;
    piece.Point3X = d.x, piece.Point3Y = d.y;
    pieces.push_back(piece);
  }
  return pieces;
}

jww::Line PlaceRecord(const jww::Line& line, const Transform& m) {
  jww::Line placed = line;
  const Vec a = m({line.StartX, line.StartY}), b = m({line.EndX, line.EndY});
  placed.StartX = a.x, placed.StartY = a.y, placed.EndX = b.x, placed.EndY = b.y;
  return placed;
}

jww::Arc PlaceRecord(const jww::Arc& arc, const Transform& m) {
  // The ellipse is centre + S (cos t, sin t) with S = R(tilt) diag(r, r f);
  // placed, m's linear part times S, decomposed again as R(phi) diag(s1, s2)
  // R(theta): the parameter turns by theta, and runs backwards when the
  // placement mirrors.
  const double r = arc.Radius, f = jww::FlatnessOf(arc);
  const double ct = std::cos(arc.TiltAngle), st = std::sin(arc.TiltAngle);
  const double sp = ct * r, sq = -st * r * f, sr = st * r, ss = ct * r * f;
  const Decomposed d =
      Decompose(m.a * sp + m.c * sr, m.a * sq + m.c * ss, m.b * sp + m.d * sr, m.b * sq + m.d * ss);
  jww::Arc placed = arc;
  const Vec centre = m({arc.CenterX, arc.CenterY});
  placed.CenterX = centre.x, placed.CenterY = centre.y;
  placed.TiltAngle = d.phi;
  placed.Radius = d.s1;
  placed.Flatness = d.s1 > 0 ? std::abs(d.s2) / d.s1 : 1;
  if (d.s2 >= 0) {
    placed.StartAngle = Turn(arc.StartAngle + d.theta);
  } else {
    // (cos u, -sin u) is the point at -u: the arc runs the other way; it is
    // kept anticlockwise from its other end.
    placed.StartAngle = Turn(-(arc.StartAngle + d.theta) - arc.ArcAngle);
  }
  return placed;
}

jww::Point PlaceRecord(const jww::Point& point, const Transform& m) {
  jww::Point placed = point;
  const Vec p = m({point.X, point.Y});
  placed.X = p.x, placed.Y = p.y;
  return placed;
}

jww::Text PlaceRecord(const jww::Text& text, const Transform& m) {
  jww::Text placed = text;
  const double angle = text.Angle * std::numbers::pi / 180;
  const Vec along = m.Linear({std::cos(angle), std::sin(angle)});
  const Vec up = m.Linear({-std::sin(angle), std::cos(angle)});
  const Vec a = m({text.StartX, text.StartY}), b = m({text.EndX, text.EndY});
  placed.StartX = a.x, placed.StartY = a.y, placed.EndX = b.x, placed.EndY = b.y;
  placed.Angle = std::atan2(along.y, along.x) * 180 / std::numbers::pi;
  const double wide = std::hypot(along.x, along.y), high = std::hypot(up.x, up.y);
  placed.SizeX = text.SizeX * wide;
  placed.Spacing = text.Spacing * wide;
  placed.SizeY = text.SizeY * high;
  return placed;
}

jww::Dimension PlaceRecord(const jww::Dimension& dim, const Transform& m) {
  jww::Dimension placed = dim;
  placed.Line = PlaceRecord(dim.Line, m);
  placed.Text = PlaceRecord(dim.Text, m);
  placed.AuxLine1 = PlaceRecord(dim.AuxLine1, m);
  placed.AuxLine2 = PlaceRecord(dim.AuxLine2, m);
  placed.AuxPoint1 = PlaceRecord(dim.AuxPoint1, m);
  placed.AuxPoint2 = PlaceRecord(dim.AuxPoint2, m);
  placed.AuxPoint3 = PlaceRecord(dim.AuxPoint3, m);
  placed.AuxPoint4 = PlaceRecord(dim.AuxPoint4, m);
  return placed;
}

jww::Solid PlaceRecord(const jww::Solid& solid, const Transform& m) {
  jww::Solid placed = solid;
  const Vec s = m({solid.StartX, solid.StartY}), e = m({solid.EndX, solid.EndY});
  const Vec p2 = m({solid.Point2X, solid.Point2Y}), p3 = m({solid.Point3X, solid.Point3Y});
  placed.StartX = s.x, placed.StartY = s.y, placed.EndX = e.x, placed.EndY = e.y;
  placed.Point2X = p2.x, placed.Point2Y = p2.y, placed.Point3X = p3.x, placed.Point3Y = p3.y;
  return placed;
}

std::optional<jww::BlockInsert> InsertPlacing(const jww::BlockInsert& insert, const Transform& m) {
  if (!m.Finite()) return std::nullopt;
  // The first axis gives the turn; the second must be the first turned a
  // quarter, scaled.
  const double sx = std::hypot(m.a, m.b);
  const double angle = sx > 0 ? std::atan2(m.b, m.a) : std::atan2(-m.c, m.d);
  const double cs = std::cos(angle), sn = std::sin(angle);
  const double sy = -m.c * sn + m.d * cs, shear = m.c * cs + m.d * sn;
  if (std::abs(shear) > 1e-12 * std::max({sx, std::abs(sy), 1e-300})) return std::nullopt;
  jww::BlockInsert placed = insert;
  placed.X = m.e, placed.Y = m.f;
  placed.ScaleX = sx, placed.ScaleY = sy;
  placed.Angle = angle;
  return placed;
}

}  // namespace zorvik::index
