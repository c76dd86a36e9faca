// The scene of an index with its drawings in their cells, and the drawings
// read once and again only when their files change.
#include "index/IndexScene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "render/Svg.hpp"
#include "support/Documents.hpp"
#include "support/RecordedScene.hpp"
#include "support/TempDir.hpp"
#include "support/Xml.hpp"

namespace zorvik::index {
namespace {

namespace fs = std::filesystem;

using Recorded = test::RecordedScene;

// The assertion returns from this helper alone, so after a failed write the calling test goes on
// and fails later on the missing file.
void WriteDrawing(const fs::path& path, int blocks = 0) { ASSERT_EQ(test::WriteSheetDiagonal(path, blocks), ""); }

// Two columns by one row on a 297 x 210 sheet give two cells of 148.5 x 210. A third name
// therefore has no cell, and a single name leaves the second cell empty.
IndexSettings TwoByOne(const fs::path& folder, std::vector<std::string> drawings) {
  IndexSettings settings;
  settings.Folder = folder;
  settings.Drawings = std::move(drawings);
  settings.Paper = *PaperNamed("A4L");
  settings.Grid = {2, 1};
  return settings;
}

// The area's edges count as inside. The slack absorbs the rounding of fitted coordinates, which
// may land a hair beyond an edge they are meant to touch.
bool Inside(const jww::Vec& p, const Area& a) {
  constexpr double kSlack = 1e-9;
  return p.x >= a.Left - kSlack && p.x <= a.Left + a.Width + kSlack && p.y >= a.Bottom - kSlack &&
         p.y <= a.Bottom + a.Height + kSlack;
}

// The cache is filled first and the scene drawn from it afterwards, as drawing the scene reads no
// file by itself. No c.jww is written to the folder: a name past the last cell is only reported as
// left out.
TEST(IndexScene, SheetGuideLabelsAndDrawingsFittedInTheirCells) {
  test::TempDir dir;
  WriteDrawing(dir.path() / "a.jww");
  WriteDrawing(dir.path() / "b.jww");
  IndexSettings settings = TwoByOne(dir.path(), {"a.jww", "b.jww", "c.jww"});
  DrawingCache cache;
  ReadIndexDrawings(settings, cache);
  EXPECT_EQ(cache.Reads(), 2u);  // c.jww is beyond the cells

  Recorded scene;
  const IndexLayout layout = DrawIndexScene(settings, cache, {}, scene);
  EXPECT_EQ(scene.Sheet.Width, 297);
  EXPECT_EQ(scene.Sheet.Height, 210);
  EXPECT_EQ(scene.Background, 0xFFFFFF);
  EXPECT_EQ(layout.LeftOut, std::vector<std::string>{"c.jww"});
  EXPECT_EQ(layout.NotRead, 0u);
  ASSERT_EQ(layout.Cells.size(), 2u);

  // The guide first: the four edges of each cell, in a light pen of its own.
  ASSERT_TRUE(std::holds_alternative<render::GroupStart>(scene.Primitives.at(0)));
  EXPECT_EQ(std::get<render::GroupStart>(scene.Primitives[0]).Kind, render::Group::Guide);
  EXPECT_EQ(scene.Pens.at(0).Color, 0xE0E0E0);
  const std::vector<render::Segment> segments = scene.All<render::Segment>();
  // Four edges for each of the two cells, then one diagonal for each drawing. The indexes used
  // below rest on this order.
  ASSERT_EQ(segments.size(), 8u + 2u);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(segments[i].Pen, 0u);
    // The edges come cell by cell: i / 4 is 0 for segments 0 to 3 and 1 for segments 4 to 7.
    EXPECT_TRUE(Inside(segments[i].From, layout.Cells[i / 4].Bounds));
  }
  // The origin lies in the middle of the sheet, so x runs from -148.5 to 148.5 and the second of
  // two columns starts at 0.
  EXPECT_EQ(layout.Cells[1].Bounds.Left, 0);
  EXPECT_EQ(layout.Cells[1].Bounds.Width, 148.5);
  EXPECT_EQ(layout.Cells[1].Bounds.Height, 210);

  // Labels as the index writes them.
  const std::vector<render::Label> labels = scene.All<render::Label>();
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].Text, "a.jww");
  EXPECT_EQ(labels[1].Text, "b.jww");
  // The second cell's left edge is at 0, so this is the label's inset of 2 from it.
  EXPECT_EQ(labels[1].Start.x, 2.0);

  // Each sheet's diagonal in its cell's image area, the sheet's aspect kept,
  // centred and as large as the area lets it be.
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const Area& image = layout.Cells[k].Image;
    const render::Segment& diagonal = segments[8 + k];
    EXPECT_NE(diagonal.Pen, 0u);
    EXPECT_TRUE(Inside(diagonal.From, image));
    EXPECT_TRUE(Inside(diagonal.To, image));
    const double width = diagonal.To.x - diagonal.From.x, height = diagonal.To.y - diagonal.From.y;
    EXPECT_NEAR(width / height, 297.0 / 210.0, 1e-9);
    // The side that limits the fit fills its whole length, a ratio of 1, and the other stays at or
    // below 1. A drawing fitted too small would give less than 1, one too large more.
    EXPECT_NEAR(std::max(width / image.Width, height / image.Height), 1.0, 1e-9);
    EXPECT_NEAR((diagonal.From.x + diagonal.To.x) / 2, image.Left + image.Width / 2, 1e-9);
    EXPECT_NEAR((diagonal.From.y + diagonal.To.y) / 2, image.Bottom + image.Height / 2, 1e-9);
    EXPECT_EQ(PaperNameOf(layout.Cells[k].Printed->PaperCode), "A4");
    EXPECT_EQ(layout.Cells[k].Printed->Scale, 50);
  }
}

TEST(IndexScene, DrawingsNotShownGetTheirFrameNameAndCause) {
  test::TempDir dir;
  WriteDrawing(dir.path() / "a.jww");
  std::ofstream(dir.path() / "junk.jww") << "not a drawing";
  // The unreadable file comes first, so the cell after it also shows that a failure does not stop
  // the rest.
  IndexSettings settings = TwoByOne(dir.path(), {"junk.jww", "a.jww"});
  DrawingCache cache;
  IndexSceneOptions options;
  options.Cause = [](const NotEmbedded& d) { return "cannot: " + d.Drawing; };

  // Nothing read yet: frames and names, no cause.
  Recorded unread;
  // With an empty cache both cells count as not read. That is no problem to report, so Cause adds
  // no label.
  const IndexLayout before = DrawIndexScene(settings, cache, options, unread);
  EXPECT_EQ(before.NotRead, 2u);
  ASSERT_EQ(unread.All<render::ImageFrame>().size(), 2u);
  EXPECT_EQ(unread.All<render::ImageFrame>()[1].Name, "a.jww");
  EXPECT_EQ(unread.All<render::Label>().size(), 2u);  // the labels alone

  // Reading the second drawing alone shows that each cell follows its own cache entry: the first
  // keeps waiting while the second is drawn.
  cache.Read(dir.path() / "a.jww", "a.jww");
  Recorded half;
  const IndexLayout read = DrawIndexScene(settings, cache, options, half);
  EXPECT_EQ(read.NotRead, 1u);
  EXPECT_EQ(read.Cells[0].Shows, CellShows::NotRead);
  EXPECT_EQ(read.Cells[1].Shows, CellShows::Drawing);

  // This reads what is still lacking, the junk file. Its refusal is kept in the cache as a result,
  // which turns the cell from NotRead into Problem.
  ReadIndexDrawings(settings, cache);
  Recorded scene;
  const IndexLayout layout = DrawIndexScene(settings, cache, options, scene);
  ASSERT_EQ(layout.Cells[0].Shows, CellShows::Problem);
  const auto* refused = std::get_if<ReaderRefused>(&layout.Cells[0].Problem->Cause);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->Refusal.What, jww::ReadRefusal::Kind::NotJww);
  const std::vector<render::ImageFrame> frames = scene.All<render::ImageFrame>();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].Name, "junk.jww");
  EXPECT_TRUE(Inside(frames[0].Corners[0], layout.Cells[0].Image));
  EXPECT_TRUE(Inside(frames[0].Corners[2], layout.Cells[0].Image));
  const std::vector<render::Label> labels = scene.All<render::Label>();
  // Two names and one cause. The cause follows the name of its own cell and comes before the next
  // cell's name, hence index 1.
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[1].Text, "cannot: junk.jww");
  EXPECT_TRUE(Inside(labels[1].Start, layout.Cells[0].Image));
}

// The block entities of all cells share one budget: the cell that would
// pass it shows its frame and the cause.
TEST(IndexScene, TheBlockBudgetHoldsForTheWholeIndex) {
  test::TempDir dir;
  WriteDrawing(dir.path() / "a.jww", 2);  // 6 block entities
  WriteDrawing(dir.path() / "b.jww", 2);
  IndexSettings settings = TwoByOne(dir.path(), {"a.jww", "b.jww"});
  DrawingCache cache;
  ReadIndexDrawings(settings, cache);
  EXPECT_EQ(cache.Find(dir.path() / "a.jww")->BlockEntities, 6u);
  // Each drawing costs 6. A budget of 12 is used up exactly and still allows both; with 11 the
  // first leaves 5, too few for the second. The limit itself is thus allowed, and cells are
  // charged in their order.
  for (const std::size_t budget : {std::size_t{12}, std::size_t{11}}) {
    SCOPED_TRACE(budget);
    IndexSceneOptions options;
    options.MaxBlockEntities = budget;
    Recorded scene;
    const IndexLayout layout = DrawIndexScene(settings, cache, options, scene);
    EXPECT_EQ(layout.Cells[0].Shows, CellShows::Drawing);
    if (budget == 12) {
      EXPECT_EQ(layout.Cells[1].Shows, CellShows::Drawing);
      continue;
    }
    ASSERT_EQ(layout.Cells[1].Shows, CellShows::Problem);
    EXPECT_TRUE(std::holds_alternative<IndexTooManyEntities>(layout.Cells[1].Problem->Cause));
    EXPECT_EQ(scene.All<render::ImageFrame>().size(), 1u);
  }
}

// Find answers only for an entry that still matches its file and never reads; Read reuses such an
// entry or reads the file anew. Reads counts the files actually read, so an unchanged count proves
// reuse.
TEST(DrawingCache, ReadsADrawingAgainOnlyWhenItsFileChanged) {
  test::TempDir dir;
  const fs::path a = dir.path() / "a.jww", b = dir.path() / "b.jww";
  WriteDrawing(a);
  WriteDrawing(b);
  DrawingCache cache;
  EXPECT_EQ(cache.Find(a), nullptr);
  // The address is kept to recognise the entry later. It has to stay valid while b.jww is added,
  // so entries may not move when the cache grows.
  const PrintedDrawing* first = &cache.Read(a, "a.jww");
  cache.Read(b, "b.jww");
  EXPECT_EQ(&cache.Read(a, "a.jww"), first);
  EXPECT_EQ(cache.Find(a), first);
  EXPECT_EQ(cache.Reads(), 2u);

  WriteDrawing(a, 1);  // another size
  // A changed file makes its own entry stale and leaves that of b.jww usable.
  EXPECT_EQ(cache.Find(a), nullptr);
  EXPECT_NE(cache.Find(b), nullptr);
  EXPECT_EQ(cache.Read(a, "a.jww").Document->Header.EntityCount, 2);
  EXPECT_EQ(cache.Reads(), 3u);

  // Same size, written later.
  const auto time = fs::last_write_time(b);
  // The size is the same, so the time alone must give the change away. Five seconds remain visible
  // even where a file system stores times in coarse steps.
  fs::last_write_time(b, time + std::chrono::seconds(5));
  EXPECT_EQ(cache.Find(b), nullptr);

  // Gone: read as a drawing that cannot be read, and again once it is back.
  fs::remove(a);
  // A missing file gives an entry with a problem instead of a failure of the call. Once the file
  // is back that entry no longer matches, so the problem does not stick.
  EXPECT_TRUE(cache.Read(a, "a.jww").Problem.has_value());
  WriteDrawing(a);
  EXPECT_EQ(cache.Find(a), nullptr);
  EXPECT_FALSE(cache.Read(a, "a.jww").Problem.has_value());

  // The entry for a.jww was good just before this, and its file is unchanged, so only its removal
  // can make Find return null.
  cache.KeepOnly({b});
  EXPECT_EQ(cache.Find(a), nullptr);
}

TEST(IndexScene, ItsPictureShowsTheGuideLightly) {
  test::TempDir dir;
  WriteDrawing(dir.path() / "a.jww");
  IndexSettings settings = TwoByOne(dir.path(), {"a.jww"});
  DrawingCache cache;
  ReadIndexDrawings(settings, cache);
  const std::string svg = [&] {
    std::string out;
    // The first callback draws into the sink with the frame it is given, which carries the turn of
    // the y axis, and hands back the report; the second joins the text pieces in order.
    render::RenderSceneSvg(
        [&](render::SceneSink& sink, const render::Transform& frame) {
          IndexSceneOptions options;
          options.Frame = frame;
          render::SceneReport report;
          DrawIndexScene(settings, cache, options, sink, &report);
          return report;
        },
        [&](std::string_view piece) { out += piece; });
    return out;
  }();
  const test::XmlElement root = test::ParseXml(svg);
  const test::XmlElement& drawing = *root.All("g").at(0);
  // The guide, the label and the drawing's block. The second cell has no drawing and adds nothing
  // but its guide lines.
  ASSERT_EQ(drawing.Children.size(), 3u);
  const test::XmlElement& guide = drawing.Children[0];
  EXPECT_EQ(guide.Attribute("class"), "guide");
  ASSERT_EQ(guide.Children.size(), 8u);  // the empty cell's as well
  EXPECT_EQ(guide.Children[0].Attribute("stroke"), "#e0e0e0");
  // The sheet's y runs from -105 to 105, so the bottom edge at -105 is written as 105.
  EXPECT_EQ(guide.Children[0].Attribute("y1"), "105");  // y turned downwards
  EXPECT_EQ(drawing.Children[1].Text, "a.jww");
  const test::XmlElement& cell = drawing.Children[2];
  EXPECT_EQ(cell.Attribute("class"), "block");
  ASSERT_EQ(cell.Children.size(), 1u);
  EXPECT_EQ(cell.Children[0].Attribute("stroke"), "#00c0c0");  // the index's pen 1, not the drawing's
}

}  // namespace
}  // namespace zorvik::index
