// The A4 sheet and the records that tests of printed sheets cut to it.
#pragma once

#include <cmath>
#include <numbers>
#include <utility>

#include "index/Generation.hpp"
#include "jww/Document.hpp"

namespace zorvik::test {

// A4 landscape centred on the origin: -148.5..148.5 x -105..105.
inline const index::Area kA4{-148.5, -105, 297, 210};

inline jww::Attributes Pen(std::uint8_t style = 1, std::uint16_t color = 1, std::uint16_t group = 0,
                           std::uint16_t layer = 0) {
  jww::Attributes attr;
  attr.PenStyle = style;
  attr.PenColor = color;
  attr.LayerGroup = group;
  attr.Layer = layer;
  return attr;
}

inline jww::Line Line(double x1, double y1, double x2, double y2, jww::Attributes attr = Pen()) {
  return {attr, x1, y1, x2, y2};
}

inline jww::Arc Circle(double x, double y, double radius) {
  jww::Arc arc;
  arc.Attr = Pen();
  arc.CenterX = x, arc.CenterY = y, arc.Radius = radius, arc.Flatness = 1;
  arc.ArcAngle = 2 * std::numbers::pi;
  arc.FullCircle = 1;
  return arc;
}

// Whether a point lies on the A4 sheet, to a rounding.
inline bool OnSheet(std::pair<double, double> p) {
  return p.first >= -148.5 - 1e-9 && p.first <= 148.5 + 1e-9 && p.second >= -105 - 1e-9 && p.second <= 105 + 1e-9;
}

}  // namespace zorvik::test
