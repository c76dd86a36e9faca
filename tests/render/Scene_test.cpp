// The scene of a drawing, recorded whole: what it hands out for each
// entity, what it leaves out and counts, and how it stops on insertions
// that loop, nest too deep or multiply.
#include "render/Scene.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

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

// A sink whose pen ids start at 100.
struct OwnPenIds : RecordedScene {
  PenId AddPen(const render::Pen& pen) override { return 100 + RecordedScene::AddPen(pen); }
};

TEST(Scene, EntitiesWithoutAHeadInTheSinksOwnPens) {
  // Two lines in pen 1, one in pen 1 dashed, one in pen 2: three pens, each
  // asked for once, before the first primitive that uses it.
  jww::Document doc = Drawing();
  test::AddEntity(doc, jww::Line{Pen(1), 0, 0, 1, 0});
  test::AddEntity(doc, jww::Line{Pen(1), 0, 1, 1, 1});
  test::AddEntity(doc, jww::Line{Pen(1, 2), 0, 2, 1, 2});
  test::AddEntity(doc, jww::Line{Pen(2), 0, 3, 1, 3});
  const jww::BlockWalk walk(doc);
  SceneOptions options;
  options.Frame = {2, 0, 0, 2, 10, 0};
  OwnPenIds entities;
  const SceneReport report = DrawEntities(doc, walk, options, entities);
  EXPECT_EQ(entities.Background, -1) << "no head";
  EXPECT_EQ(report.Primitives, 4u);
  ASSERT_EQ(entities.Pens.size(), 3u);
  EXPECT_EQ(entities.Pens[0].Color, 0xC0C000);
  EXPECT_EQ(entities.Pens[2].Width, 2);
  const std::vector<Segment> segments = entities.All<Segment>();
  ASSERT_EQ(segments.size(), 4u);
  EXPECT_EQ(segments[0].Pen, 100u);
  EXPECT_EQ(segments[1].Pen, 100u);
  EXPECT_EQ(segments[2].Pen, 101u);
  EXPECT_EQ(segments[3].Pen, 102u);
  EXPECT_EQ(segments[3].From.x, 10);
  EXPECT_EQ(segments[3].From.y, 6) << "in the frame given";

  // The whole scene: the head, then the same primitives.
  RecordedScene whole;
  DrawScene(doc, walk, options, whole);
  EXPECT_EQ(whole.Background, 0xFFFFFF);
  EXPECT_EQ(whole.Sheet.Width, 297);
  EXPECT_EQ(whole.Primitives.size(), entities.Primitives.size());
}

TEST(Scene, OneTextInTheColoursOfTheTablesGiven) {
  jww::Document tables = Drawing();
  tables.Colors[2].ScreenColor = 0x123456;
  jww::Text text;
  text.Attr = Pen(2);
  text.StartX = 1, text.StartY = 2, text.EndX = 11, text.EndY = 2;
  text.SizeX = text.SizeY = 4;
  text.Text = "A_B";
  const Transform frame{1, 0, 0, -1, 0, 0};  // y downwards
  RecordedScene scene;
  DrawText(text, tables, frame, scene);
  EXPECT_EQ(scene.Background, -1) << "no head";
  ASSERT_EQ(scene.Primitives.size(), 1u);
  const Label label = std::get<Label>(scene.Primitives[0]);
  EXPECT_EQ(label.Text, "A_B");
  EXPECT_EQ(label.Color, 0x123456);
  EXPECT_EQ(label.Height, 4);
  EXPECT_EQ(label.Start.y, -2);
  EXPECT_EQ(label.End.x, 11);
  EXPECT_EQ(label.Up.y, -1) << "upright as the frame turns it";

  // An image-insertion text is the frame of its image.
  text.Text = "^@BMa.jww,40,30";
  RecordedScene image;
  DrawText(text, tables, frame, image);
  ASSERT_EQ(image.Primitives.size(), 1u);
  const ImageFrame framed = std::get<ImageFrame>(image.Primitives[0]);
  EXPECT_EQ(framed.Name, "a.jww");
  EXPECT_EQ(framed.Color, 0x123456);
  EXPECT_EQ(framed.Corners[2].x, 41);
  EXPECT_EQ(framed.Corners[2].y, -32);
}

TEST(Scene, AnInsertionTooDeepOrPlacedNowhereIsSkippedAndCounted) {
  // A chain of definitions 1 .. 33, each holding a line and inserting the
  // next: the 33rd is past the nesting limit.
  jww::Document chain = Drawing();
  const std::int32_t depth = jww::kMaxBlockNesting + 1;
  for (std::int32_t n = 1; n <= depth; ++n) {
    jww::BlockDefinition& def = Define(chain, n);
    test::AddMember(def, jww::Line{Pen(1), 0, 0, 1, 0});
    if (n < depth) test::AddMember(def, InsertOf(n + 1));
  }
  test::AddEntity(chain, InsertOf(1));
  RecordedScene scene;
  const SceneReport report = Draw(chain, scene);
  EXPECT_EQ(report.Skipped, 1u);
  EXPECT_EQ(report.Primitives, jww::kMaxBlockNesting);
  EXPECT_EQ(scene.All<GroupStart>().size(), jww::kMaxBlockNesting);
  EXPECT_EQ(scene.All<GroupEnd>().size(), jww::kMaxBlockNesting);

  // An insertion whose placement is not finite.
  jww::Document nowhere = Drawing();
  test::AddMember(Define(nowhere, 1), jww::Line{Pen(1), 0, 0, 1, 0});
  jww::BlockInsert insert = InsertOf(1);
  insert.ScaleX = std::numeric_limits<double>::infinity();
  test::AddEntity(nowhere, insert);
  RecordedScene none;
  const SceneReport skipped = Draw(nowhere, none);
  EXPECT_EQ(skipped.Skipped, 1u);
  EXPECT_TRUE(none.Primitives.empty());
}

TEST(Scene, InsertionsPastTheEntityLimitAreRefused) {
  // 10^4 lines: refused before the head when the definitions show the
  // count, while drawing when a loop leaves it unknown.
  for (const bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "behind a loop" : "no loop");
    jww::Document doc = test::NestedInsertions(4);
    if (loop) {
      jww::BlockDefinition& def = Define(doc, 99);
      test::AddMember(def, InsertOf(99));
      test::AddMember(def, InsertOf(4));
      doc.Blocks.back().BlockNumber = 99;
    }
    // Members met in definitions: 10 + 100 + 1,000 + 10,000 insertions and
    // 10,000 lines, and the loop's two.
    const std::size_t met = 21'110 + (loop ? 2 : 0);
    SceneOptions options;
    options.MaxBlockEntities = met - 1;
    RecordedScene scene;
    EXPECT_THROW(Draw(doc, scene, options), PictureTooLarge);
    if (loop) {
      EXPECT_EQ(scene.Background, doc.Colors[0].ScreenColor);
      EXPECT_EQ(scene.All<Segment>().size(), 9'999u) << "stopped before the last line";
    } else {
      EXPECT_EQ(scene.Background, -1);
      EXPECT_TRUE(scene.Primitives.empty());
    }
    options.MaxBlockEntities = met;
    RecordedScene whole;
    EXPECT_NO_THROW(Draw(doc, whole, options));
  }
}

}  // namespace
}  // namespace zorvik::render
