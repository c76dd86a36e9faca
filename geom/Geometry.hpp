// Points and affine maps of the plane, shared by the drawing document and
// every picture: the layer below both, with no knowledge of either.
#pragma once

#include <cmath>

namespace zorvik::geom {

struct Vec {
  double x = 0, y = 0;
};

// An affine map: x' = a x + c y + e, y' = b x + d y + f.
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  Vec operator()(Vec p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  Vec Linear(Vec v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  double Determinant() const { return a * d - b * c; }
  bool Finite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e) &&
           std::isfinite(f);
  }
};

// outer * inner maps a point by inner, then by outer.
inline Transform operator*(const Transform& outer, const Transform& inner) {
  return {outer.a * inner.a + outer.c * inner.b,           outer.b * inner.a + outer.d * inner.b,
          outer.a * inner.c + outer.c * inner.d,           outer.b * inner.c + outer.d * inner.d,
          outer.a * inner.e + outer.c * inner.f + outer.e, outer.b * inner.e + outer.d * inner.f + outer.f};
}

// The map that scales by s and then moves by (dx, dy).
inline Transform ScaleThenMove(double s, double dx, double dy) { return {s, 0, 0, s, dx, dy}; }

// The map an ellipse is the picture of the unit circle under: centred at
// centre, radius along its major axis turned by tilt (radians), the minor
// axis flatness times the radius.
inline Transform EllipseShape(Vec centre, double radius, double flatness, double tilt) {
  const double ct = std::cos(tilt), st = std::sin(tilt);
  return {ct * radius, st * radius, -st * radius * flatness, ct * radius * flatness, centre.x, centre.y};
}

}  // namespace zorvik::geom
