// A part of a scene kept to be drawn again, as often as wanted and into any
// sink: the pens and primitives handed to it, in its own coordinates, which
// Replay maps by a frame.
//
// A list is exact, or reduced for a screen: with a step (the length of the
// smallest detail the list must still show, about half a device pixel where
// it will be drawn largest), what is smaller than a step becomes one point
// on the step's grid, a point or a line that another has covered is not kept
// again, and a text too small to read is its base line. A drawing of a
// million entities in a cell a hundred pixels wide keeps a few thousand.
// Groups are kept only by exact lists.
//
// Colours may stand for a pen number of the one who replays the list (the
// index whose colour scheme the drawing is drawn in): such a colour has
// kPaletteColor set and the number in its low bits, and Replay takes it from
// the palette it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <array>
#include <initializer_list>
#include <span>
#include <unordered_set>
#include <vector>

#include "render/Primitives.hpp"

namespace zorvik::render {

constexpr std::int32_t kPaletteColor = 0x40000000;

class DisplayList final : public SceneSink {
 public:
  // step: 0 keeps every primitive as it is.
  explicit DisplayList(double step = 0) : step_(step > 0 ? step : 0) {}

  // A list holds part of a scene: the head is the replaying scene's.
  void Begin(const Head&) override {}
  PenId AddPen(const Pen& pen) override;
  void Add(const Primitive& primitive) override;

  // Hands the list to sink, every coordinate mapped by frame, every pen
  // asked of the sink once, palette colours taken from palette (black for a
  // number beyond it). Begins nothing: the sink has its head.
  void Replay(const Transform& frame, SceneSink& sink, std::span<const std::int32_t> palette = {}) const;

  // Frees what only the making of a reduced list needs.
  void Seal();

  double Step() const { return step_; }
  std::size_t Size() const { return kinds_.size(); }
  // The bytes of the labels' texts.
  std::size_t TextBytes() const;
  // The memory the list takes, about.
  std::size_t Bytes() const;

 private:
  enum class Kind : std::uint8_t { Segment, Arc, Dot, Label, Image, Fill, GroupStart, GroupEnd };
  void Keep(const Segment& s);
  void Keep(const EllipseArc& a);
  void Keep(const Dot& d);
  void Keep(const Label& l);
  void Keep(const ImageFrame& f);
  void Keep(const Fill& f);
  void Keep(const GroupStart& g);
  void Keep(const GroupEnd&);
  // A point of a reduced list, on its grid; false for one too far out.
  bool Snap(Vec v, std::int64_t& x, std::int64_t& y) const;
  bool Within(std::initializer_list<Vec> points, Vec& at) const;
  PenId InkPen(std::int32_t color);

  double step_;
  std::vector<Kind> kinds_;
  std::vector<Pen> pens_;
  std::vector<Segment> segments_;
  std::vector<EllipseArc> arcs_;
  std::vector<Dot> dots_;
  std::vector<Label> labels_;
  std::vector<ImageFrame> images_;
  std::vector<Fill> fills_;
  std::vector<Group> groups_;
  // Reduced lists: what is kept already, by grid points and pen or colour.
  struct KeyHash {
    std::size_t operator()(const std::array<std::int64_t, 5>& k) const noexcept;
  };
  std::unordered_set<std::array<std::int64_t, 5>, KeyHash> kept_;
  std::vector<std::pair<std::int32_t, PenId>> inkPens_;
};

}  // namespace zorvik::render
