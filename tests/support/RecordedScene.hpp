// A scene kept whole in memory, for tests that look at what a picture
// draws: the sheet and background its head gives, its pens and its
// primitives in order.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "render/Scene.hpp"

namespace zorvik::test {

struct RecordedScene : render::SceneSink {
  render::Sheet Sheet;
  std::int32_t Background = -1;
  std::vector<render::Pen> Pens;
  std::vector<render::Primitive> Primitives;

  void Begin(const render::Head& head) override {
    Sheet = head.Sheet;
    Background = head.Background;
  }
  render::PenId AddPen(const render::Pen& pen) override {
    Pens.push_back(pen);
    return static_cast<render::PenId>(Pens.size() - 1);
  }
  void Add(const render::Primitive& primitive) override { Primitives.push_back(primitive); }

  // The primitives of one kind, in order.
  template <typename T>
  std::vector<T> All() const {
    std::vector<T> found;
    for (const render::Primitive& p : Primitives)
      if (const T* t = std::get_if<T>(&p)) found.push_back(*t);
    return found;
  }
};

}  // namespace zorvik::test
