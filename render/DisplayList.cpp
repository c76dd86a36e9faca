/*
 * Records drawing primitives once so that they can be sent to any sink later, under a transform
 * and a palette chosen at that time. Each primitive goes through Add to the Keep overload of its
 * type, which appends it to that type's vector and its kind to kinds_, the shared record of
 * drawing order. With step_ above zero the list is reduced: details smaller than a step become
 * dots or lines, and segments and dots that repeat on the grid are dropped. Seal ends the
 * recording, and Replay walks kinds_ to restore the original order.
 */
#include "render/DisplayList.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace zorvik::render {
namespace {

// Grid points of a reduced list lie within this many steps of the origin;
// a point beyond is no detail any screen shows.
constexpr double kFarthest = 1e15;
// The second coordinate of a point's key: no segment's end is there.
constexpr std::int64_t kPointKey = std::numeric_limits<std::int64_t>::min();
// A label under this many steps high is too small to read (eight pixels,
// at two steps a pixel).
constexpr double kLeastLabelSteps = 16;

// A colour without the palette bit passes through unchanged; otherwise its low 16 bits index the
// palette, and a number past the palette's end gives 0.
std::int32_t Resolved(std::int32_t color, std::span<const std::int32_t> palette) {
  if ((color & kPaletteColor) == 0) return color;
  const auto number = static_cast<std::size_t>(color & 0xFFFF);
  return number < palette.size() ? palette[number] : 0;
}

}  // namespace

std::size_t DisplayList::KeyHash::operator()(const std::array<std::int64_t, 5>& k) const noexcept {
  std::uint64_t h = 0x9E3779B97F4A7C15u;
  for (const std::int64_t v : k) {
    h ^= static_cast<std::uint64_t>(v) + 0x9E3779B97F4A7C15u + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9u;
  }
  return static_cast<std::size_t>(h ^ (h >> 31));
}

PenId DisplayList::AddPen(const Pen& pen) {
  pens_.push_back(pen);
  return static_cast<PenId>(pens_.size() - 1);
}

void DisplayList::Add(const Primitive& primitive) {
  // Only a reduced list drops primitives that are not finite; a full list keeps them as given.
  if (step_ > 0 && !Finite(primitive)) return;
  std::visit([&](const auto& p) { Keep(p); }, primitive);
}

bool DisplayList::Snap(Vec v, std::int64_t& x, std::int64_t& y) const {
  const double gx = std::round(v.x / step_), gy = std::round(v.y / step_);
  // Written as a negated test so that NaN fails too. The bound also keeps the casts below within
  // 64 bits. With a step of 0.5, x = 1.3 gives 2.6 and lands on grid point 3.
  if (!(std::abs(gx) <= kFarthest && std::abs(gy) <= kFarthest)) return false;
  x = static_cast<std::int64_t>(gx);
  y = static_cast<std::int64_t>(gy);
  return true;
}

// Whether the points lie within one step of each other: then at is their
// first, the point that stands for them.
bool DisplayList::Within(std::initializer_list<Vec> points, Vec& at) const {
  double left = points.begin()->x, right = left, bottom = points.begin()->y, top = bottom;
  for (const Vec p : points) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    bottom = std::min(bottom, p.y), top = std::max(top, p.y);
  }
  at = *points.begin();
  return right - left < step_ && top - bottom < step_;
}

// One pen per colour serves all the labels that are reduced to lines, so thousands of them add no
// more pens than they have colours.
PenId DisplayList::InkPen(std::int32_t color) {
  for (const auto& [ink, pen] : inkPens_)
    if (ink == color) return pen;
  const PenId pen = AddPen({color, 1, {}, 1});
  inkPens_.emplace_back(color, pen);
  return pen;
}

void DisplayList::Keep(const Segment& s) {
  if (step_ > 0) {
    std::int64_t x1, y1, x2, y2;
    if (!Snap(s.From, x1, y1) || !Snap(s.To, x2, y2)) return;
    if (x1 == x2 && y1 == y2) return Keep(Dot{s.From, s.Pen < pens_.size() ? pens_[s.Pen].Color : 0});
    // Ordering the ends gives a line the same key whichever way it was drawn: (5,2) to (1,7) is
    // looked up as (1,7) to (5,2). Only the key is reordered; the segment is stored with its own
    // ends. The pen is part of the key, so the same line in another pen is kept.
    if (std::pair(x2, y2) < std::pair(x1, y1)) std::swap(x1, x2), std::swap(y1, y2);
    if (!kept_.insert({x1, y1, x2, y2, static_cast<std::int64_t>(s.Pen)}).second) return;
  }
  kinds_.push_back(Kind::Segment);
  segments_.push_back(s);
}

void DisplayList::Keep(const EllipseArc& a) {
  if (step_ > 0) {
    const Transform& m = a.Shape;
    // The two lengths are those of the transformed unit axes. When both are under a step, the arc
    // shrinks to a dot at the shape's translation.
    if (std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)) < step_)
      return Keep(Dot{{m.e, m.f}, a.Pen < pens_.size() ? pens_[a.Pen].Color : 0});
  }
  kinds_.push_back(Kind::Arc);
  arcs_.push_back(a);
}

void DisplayList::Keep(const Dot& d) {
  if (step_ > 0) {
    std::int64_t x, y;
    // Snap never yields kPointKey, so a dot cannot be mistaken for a segment in the set they
    // share.
    if (!Snap(d.At, x, y) || !kept_.insert({x, kPointKey, y, d.Color, 0}).second) return;
  }
  kinds_.push_back(Kind::Dot);
  dots_.push_back(d);
}

void DisplayList::Keep(const Label& l) {
  // With a step of 0.5, labels under 8 units high become a line from Start to End. That line
  // passes through the segment rules, so it may shrink further to a dot or be dropped as a repeat.
  if (step_ > 0 && l.Height < kLeastLabelSteps * step_) return Keep(Segment{l.Start, l.End, InkPen(l.Color)});
  kinds_.push_back(Kind::Label);
  labels_.push_back(l);
}

void DisplayList::Keep(const ImageFrame& f) {
  kinds_.push_back(Kind::Image);
  images_.push_back(f);
}

void DisplayList::Keep(const Fill& f) {
  Vec at;
  if (step_ > 0 && Within({f.Corners[0], f.Corners[1], f.Corners[2], f.Corners[3]}, at))
    return Keep(Dot{at, f.Color});
  kinds_.push_back(Kind::Fill);
  fills_.push_back(f);
}

void DisplayList::Keep(const GroupStart& g) {
  // Start and end marks are both left out of a reduced list, so the groups stay balanced.
  if (step_ > 0) return;
  kinds_.push_back(Kind::GroupStart);
  groups_.push_back(g.Kind);
}

void DisplayList::Keep(const GroupEnd&) {
  if (step_ > 0) return;
  kinds_.push_back(Kind::GroupEnd);
}

// Call this after the last Add: with the key set emptied, a later repeat of an earlier primitive
// would be kept.
void DisplayList::Seal() {
  kept_ = {};
  inkPens_ = {};
  for (auto* v : {&kinds_}) v->shrink_to_fit();
  segments_.shrink_to_fit(), arcs_.shrink_to_fit(), dots_.shrink_to_fit(), labels_.shrink_to_fit();
  images_.shrink_to_fit(), fills_.shrink_to_fit(), groups_.shrink_to_fit(), pens_.shrink_to_fit();
}

std::size_t DisplayList::TextBytes() const {
  std::size_t bytes = 0;
  for (const Label& l : labels_) bytes += l.Text.size();
  return bytes;
}

std::size_t DisplayList::Bytes() const {
  // Capacities are counted rather than sizes, since reserved room takes memory too. The 64 bytes a
  // key are an estimate: 40 for its five numbers, the rest for the set's overhead.
  std::size_t bytes = sizeof *this + kinds_.capacity() + segments_.capacity() * sizeof(Segment) +
                      arcs_.capacity() * sizeof(EllipseArc) + dots_.capacity() * sizeof(Dot) +
                      labels_.capacity() * sizeof(Label) + images_.capacity() * sizeof(ImageFrame) +
                      fills_.capacity() * sizeof(Fill) + groups_.capacity() * sizeof(Group) +
                      pens_.capacity() * sizeof(Pen) + kept_.size() * 64;
  for (const Label& l : labels_) bytes += l.Text.capacity() + l.Font.capacity();
  for (const ImageFrame& f : images_) bytes += f.Name.capacity();
  return bytes;
}

void DisplayList::Replay(const Transform& m, SceneSink& sink, std::span<const std::int32_t> palette) const {
  // Maps the list's pens to the sink's. A pen is added to the sink at its first use, so unused
  // pens never reach it and a used one is added once per replay.
  std::vector<std::optional<PenId>> pens(pens_.size());
  const auto pen = [&](PenId own) -> PenId {
    if (own >= pens.size()) return sink.AddPen({});
    if (!pens[own]) {
      Pen p = pens_[own];
      p.Color = Resolved(p.Color, palette);
      pens[own] = sink.AddPen(p);
    }
    return *pens[own];
  };
  // One cursor per vector: the kinds Segment, Dot, Segment read segments_[0], dots_[0],
  // segments_[1]. This holds only while each Keep that appends a kind also appends its data;
  // GroupEnd alone has none.
  std::size_t segment = 0, arc = 0, dot = 0, label = 0, image = 0, fill = 0, group = 0;
  for (const Kind kind : kinds_) {
    switch (kind) {
      case Kind::Segment: {
        Segment s = segments_[segment++];
        s.Pen = pen(s.Pen);
        sink.Add(Mapped(s, m));
        break;
      }
      case Kind::Arc: {
        EllipseArc a = arcs_[arc++];
        a.Pen = pen(a.Pen);
        sink.Add(Mapped(a, m));
        break;
      }
      case Kind::Dot: {
        Dot d = dots_[dot++];
        d.Color = Resolved(d.Color, palette);
        sink.Add(Mapped(d, m));
        break;
      }
      case Kind::Label: {
        Label l = labels_[label++];
        l.Color = Resolved(l.Color, palette);
        sink.Add(Mapped(l, m));
        break;
      }
      case Kind::Image: {
        ImageFrame f = images_[image++];
        f.Color = Resolved(f.Color, palette);
        sink.Add(Mapped(f, m));
        break;
      }
      case Kind::Fill: {
        Fill f = fills_[fill++];
        f.Color = Resolved(f.Color, palette);
        sink.Add(Mapped(f, m));
        break;
      }
      case Kind::GroupStart:
        sink.Add(GroupStart{groups_[group++]});
        break;
      case Kind::GroupEnd:
        sink.Add(GroupEnd{});
        break;
    }
  }
}

}  // namespace zorvik::render
