// The scene of a drawing, recorded whole: what it hands out for each
// entity, what it leaves out and counts, and how it stops on insertions
// that loop, nest too deep or multiply.
#include "render/Scene.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "support/Documents.hpp"
#include "support/RecordedScene.hpp"

namespace zorvik::render {
namespace {

using test::RecordedScene;

// An A4 drawing with every layer shown and pens 1 and 2.
jww::Document Drawing() {
  jww::Document doc = test::SizedDocument();
  doc.Header.PaperSize = 4;
  for (auto& group : doc.LayerGroups) group.State = 2, group.Scale = 1.0;
  for (auto& layer : doc.Layers) layer.State = 2;
  doc.Colors[0] = {0xFFFFFF, 1, 0, 0, 0};
  doc.Colors[1] = {0xC0C000, 1, 0, 0, 0};
  doc.Colors[2] = {0x000000, 2, 0, 0, 0};
  return doc;
}

jww::Attributes Pen(std::uint16_t color, std::uint8_t style = 1) {
  jww::Attributes attr;
  attr.PenColor = color;
  attr.PenStyle = style;
  return attr;
}

jww::BlockInsert InsertOf(std::int32_t number, double x = 0) { return {Pen(1), x, 0, 1, 1, 0, number}; }

jww::BlockDefinition& Define(jww::Document& doc, std::int32_t number) {
  jww::BlockDefinition& def = test::AddBlockDef(doc, "d" + std::to_string(number));
  def.Number = number;
  return def;
}

SceneReport Draw(const jww::Document& doc, RecordedScene& scene, const SceneOptions& options = {}) {
  const jww::BlockWalk walk(doc);
  return DrawScene(doc, walk, options, scene);
}

TEST(Scene, WhatIsLeftOutAndWhatIsCountedAsSkipped) {
  const struct {
    const char* name;
    std::function<void(jww::Document&)> add;
    std::size_t skipped;
  } cases[] = {
      {"a hidden layer",
       [](jww::Document& d) {
         d.Layers[3 * 16 + 5].State = 0;
         jww::Attributes attr = Pen(1);
         attr.LayerGroup = 3, attr.Layer = 5;
         test::AddEntity(d, jww::Line{attr, 0, 0, 1, 1});
       },
       0},
      {"a hidden layer group",
       [](jww::Document& d) {
         d.LayerGroups[2].State = 0;
         jww::Attributes attr = Pen(1);
         attr.LayerGroup = 2;
         test::AddEntity(d, jww::Line{attr, 0, 0, 1, 1});
       },
       0},
      {"a temporary point", [](jww::Document& d) { test::AddEntity(d, jww::Point{Pen(1), 1, 1, 1}); }, 0},
      {"an entry past its array",
       [](jww::Document& d) {
         d.EntityList.push_back({jww::entLine, 0});
         d.Header.EntityCount = 1;
       },
       1},
      {"an entry of no kind",
       [](jww::Document& d) {
         d.EntityList.push_back({9, 0});
         d.Header.EntityCount = 1;
       },
       1},
      {"an insertion of a missing block", [](jww::Document& d) { test::AddEntity(d, InsertOf(42)); }, 1},
      {"a block that inserts itself",
       [](jww::Document& d) {
         test::AddMember(Define(d, 5), jww::BlockInsert{Pen(1), 1, 0, 1, 1, 0, 5});
         test::AddEntity(d, InsertOf(5));
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    jww::Document doc = Drawing();
    c.add(doc);
    RecordedScene scene;
    const SceneReport report = Draw(doc, scene);
    EXPECT_EQ(report.Skipped, c.skipped);
    EXPECT_EQ(report.Primitives, 0u);
  }
}

TEST(Scene, DefinitionsThatInsertEachOtherAreEachDrawnOnce) {
  // A (1) holds a line and inserts B (2), which holds a line and inserts A:
  // the drawing's A shows A's line and B's, and B's insertion of A is cut.
  jww::Document doc = Drawing();
  for (const std::int32_t number : {1, 2}) {
    jww::BlockDefinition& def = Define(doc, number);
    test::AddMember(def, jww::Line{Pen(1), 0, static_cast<double>(number), 10, static_cast<double>(number)});
    test::AddMember(def, InsertOf(3 - number));
  }
  test::AddEntity(doc, InsertOf(1));
  RecordedScene scene;
  const SceneReport report = Draw(doc, scene);
  EXPECT_EQ(report.Primitives, 2u);
  EXPECT_EQ(report.Skipped, 1u);
  EXPECT_EQ(scene.All<Segment>().size(), 2u);
}

TEST(Scene, InsertionsThatMultiplyAreDrawnWholeWithinTheLimit) {
  // Four levels of ten insertions of the level below: ten thousand lines;
  // with a loop, definition 99 also inserts itself, which is cut.
  for (const bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "behind a loop" : "no loop");
    jww::Document doc = test::NestedInsertions(4);
    if (loop) {
      jww::BlockDefinition& def = Define(doc, 99);
      test::AddMember(def, InsertOf(99));
      test::AddMember(def, InsertOf(4));
      doc.Blocks.back().BlockNumber = 99;
    }
    RecordedScene scene;
    const SceneReport report = Draw(doc, scene);
    EXPECT_EQ(report.Primitives, 10'000u);
    EXPECT_EQ(report.Skipped, loop ? 1u : 0u);  // the definition inserting itself
  }
}

}  // namespace
}  // namespace zorvik::render
