// A part of a scene kept and drawn again: exactly as drawn directly, or
// reduced to what a screen shows, in the colours of the replay's palette.
#include "render/DisplayList.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "render/Scene.hpp"
#include "support/Documents.hpp"
#include "support/RecordedScene.hpp"

namespace zorvik::render {
namespace {

using test::RecordedScene;

// The two ways of drawing may round differently in the last bits, so points are compared within
// 1e-9. A NaN coordinate is near nothing, since its comparison is false.
bool Near(Vec a, Vec b) { return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9; }

// A drawing of every kind of primitive, and an insertion turned and scaled.
jww::Document Drawing() {
  jww::Document doc = test::SizedDocument();
  for (jww::LayerGroup& group : doc.LayerGroups) group.State = 2;
  for (jww::Layer& layer : doc.Layers) layer.State = 2;
  test::AddLine(doc, -10, -5, 30, 20);
  jww::Arc arc{};
  arc.Attr.PenColor = 2, arc.Attr.PenStyle = 2;
  arc.CenterX = 5, arc.Radius = 7, arc.ArcAngle = 1, arc.Flatness = 0.5, arc.TiltAngle = 0.3;
  test::AddEntity(doc, arc);
  jww::Text text{};
  text.Attr.PenColor = 3;
  text.StartX = 1, text.EndX = 21, text.SizeX = text.SizeY = 4, text.Angle = 30, text.Text = "A_b";
  test::AddEntity(doc, text);
  jww::Point point{};
  point.Attr.PenColor = 4, point.X = 3, point.Y = 4;
  test::AddEntity(doc, point);
  jww::BlockDefinition& def = test::AddBlockDef(doc, "part");
  // The insertion below finds this definition by its BlockNumber, which must equal this Number.
  def.Number = 1;
  jww::Line line;
  line.Attr.PenStyle = line.Attr.PenColor = 1;
  line.EndX = 10;
  test::AddMember(def, line);
  jww::BlockInsert insert{};
  insert.Attr.PenColor = insert.Attr.PenStyle = 1;
  insert.X = 50, insert.ScaleX = 2, insert.ScaleY = 3, insert.Angle = 0.5, insert.BlockNumber = 1;
  test::AddEntity(doc, insert);
  return doc;
}

// The document is drawn twice: once with the frame in the scene's options, and once into the list
// without a frame, which Replay then applies. Both ways must give the same pens and the same
// primitives in the same order.
TEST(DisplayList, AnExactListReplaysAsTheSceneDrawnDirectly) {
  const jww::Document doc = Drawing();
  const jww::BlockWalk walk(doc);
  // This frame mirrors (2 * -2 - 0.5 * -0.5 = -3.75 is negative) and shears, so an arc or a label
  // mapped as if by a plain scale would not pass.
  const Transform frame{2, 0.5, -0.5, -2, 100, 40};
  SceneOptions direct;
  direct.Frame = frame;
  RecordedScene expected;
  DrawEntities(doc, walk, direct, expected);

  DisplayList list;
  DrawEntities(doc, walk, {}, list);
  RecordedScene replayed;
  list.Replay(frame, replayed);
  EXPECT_EQ(replayed.Pens, expected.Pens);
  ASSERT_EQ(replayed.Primitives.size(), expected.Primitives.size());
  for (std::size_t i = 0; i < expected.Primitives.size(); ++i) {
    SCOPED_TRACE(i);
    const Primitive &got = replayed.Primitives[i], &want = expected.Primitives[i];
    // std::get below throws when the kinds differ, so the kind is asserted first. A kind without a
    // branch here is compared by its kind alone.
    ASSERT_EQ(got.index(), want.index());
    if (const auto* s = std::get_if<Segment>(&want)) {
      EXPECT_TRUE(Near(std::get<Segment>(got).From, s->From));
      EXPECT_TRUE(Near(std::get<Segment>(got).To, s->To));
      EXPECT_EQ(std::get<Segment>(got).Pen, s->Pen);
    } else if (const auto* a = std::get_if<EllipseArc>(&want)) {
      const EllipseArc& b = std::get<EllipseArc>(got);
      EXPECT_TRUE(Near({b.Shape.a, b.Shape.b}, {a->Shape.a, a->Shape.b}));
      EXPECT_TRUE(Near({b.Shape.c, b.Shape.d}, {a->Shape.c, a->Shape.d}));
      EXPECT_TRUE(Near({b.Shape.e, b.Shape.f}, {a->Shape.e, a->Shape.f}));
      // The angles are measured within the shape, which alone carries the mapping, so they must
      // come back exactly equal.
      EXPECT_EQ(b.Start, a->Start);
      EXPECT_EQ(b.Sweep, a->Sweep);
    } else if (const auto* l = std::get_if<Label>(&want)) {
      const Label& m = std::get<Label>(got);
      EXPECT_TRUE(Near(m.Start, l->Start) && Near(m.End, l->End) && Near(m.Along, l->Along) && Near(m.Up, l->Up));
      EXPECT_NEAR(m.Height, l->Height, 1e-9);
      EXPECT_EQ(m.Text, l->Text);
    } else if (const auto* d = std::get_if<Dot>(&want)) {
      EXPECT_TRUE(Near(std::get<Dot>(got).At, d->At));
      EXPECT_EQ(std::get<Dot>(got).Color, d->Color);
    }
  }
}

// With a step of 1, ends are compared on a grid of whole units. The second segment becomes (10, 0)
// to (0, 0), the first one reversed, and is dropped; the third shrinks to the point (5, 5), which
// the first dot then repeats.
TEST(DisplayList, AReducedListKeepsWhatAScreenShows) {
  DisplayList list(1);  // a step of one unit
  const PenId pen = list.AddPen({0x0000FF, 1, {}, 1});
  list.Add(Segment{{0, 0}, {10, 0}, pen});
  list.Add(Segment{{10.2, 0.1}, {0.1, -0.2}, pen});  // the same on the grid, the other way
  list.Add(Segment{{5, 5}, {5.3, 5.2}, pen});         // within a step: a point
  list.Add(Dot{{5.1, 4.9}, 0x0000FF});                // the same point
  list.Add(Fill{{Vec{20, 20}, {20.4, 20}, {20.4, 20.4}, {20, 20.4}}, 0x00FF00});  // a point too
  list.Add(Label{{0, 10}, {8, 10}, {1, 0}, {0, 1}, 3, 0xFF0000, "", "small"});    // its base line
  list.Add(Label{{0, 30}, {40, 30}, {1, 0}, {0, 1}, 20, 0xFF0000, "", "large"});
  list.Add(Segment{{0, 0}, {std::nan(""), 0}, pen});  // no picture has it
  list.Add(GroupStart{Group::Block});
  list.Add(GroupEnd{});
  // The reduced list is sealed after the last Add and before Replay; the exact lists of the other
  // tests are replayed without it.
  list.Seal();

  RecordedScene out;
  list.Replay({}, out);
  const auto segments = out.All<Segment>();
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_TRUE(Near(segments[1].From, {0, 10}) && Near(segments[1].To, {8, 10}));
  // The small label came with a colour but no pen, so the list has to supply one in that colour
  // for the base line.
  EXPECT_EQ(out.Pens.at(segments[1].Pen).Color, 0xFF0000);
  ASSERT_EQ(out.All<Dot>().size(), 2u);
  EXPECT_EQ(out.All<Dot>()[1].Color, 0x00FF00);
  ASSERT_EQ(out.All<Label>().size(), 1u);
  EXPECT_EQ(out.All<Label>()[0].Text, "large");
  EXPECT_TRUE(out.All<GroupStart>().empty());
  // Two segments, two dots and the large label; the NaN segment and the group marks are not
  // counted.
  EXPECT_EQ(list.Size(), 5u);
}

// A colour marked with kPaletteColor is a number to look up at replay, so the same list can be
// shown in other colours without being built again. Here 2 gives 0x222222, while 300 is past the
// palette's three entries and gives 0. A colour without the mark passes through unchanged.
TEST(DisplayList, PaletteColoursAreTheReplaysAndEachPenIsAskedForOnce) {
  DisplayList list;
  const PenId pen = list.AddPen({kPaletteColor | 2, 1, {}, 1});
  list.Add(Segment{{0, 0}, {1, 0}, pen});
  list.Add(Segment{{0, 1}, {1, 1}, pen});
  list.Add(Dot{{0, 0}, kPaletteColor | 300});  // beyond the palette: black
  list.Add(Dot{{0, 0}, 0x123456});             // its own colour
  RecordedScene out;
  const std::vector<std::int32_t> palette{0, 0x111111, 0x222222};
  list.Replay({}, out, palette);
  // Two segments share the pen, yet the sink is asked for it once.
  ASSERT_EQ(out.Pens.size(), 1u);
  EXPECT_EQ(out.Pens[0].Color, 0x222222);
  EXPECT_EQ(out.All<Dot>()[0].Color, 0);
  EXPECT_EQ(out.All<Dot>()[1].Color, 0x123456);
}

}  // namespace
}  // namespace zorvik::render
