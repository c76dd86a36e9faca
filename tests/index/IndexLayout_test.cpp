// The layout of an index with its drawings in their cells, decided once and
// replayed into any picture, by the one budget embedding keeps.
#include "index/IndexLayout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "index/IndexDrawing.hpp"
#include "render/Svg.hpp"
#include "support/Documents.hpp"
#include "support/RecordedScene.hpp"
#include "support/TempDir.hpp"
#include "support/Xml.hpp"

namespace zorvik::index {
namespace {

namespace fs = std::filesystem;

using Recorded = test::RecordedScene;

void WriteDrawing(const fs::path& path, int blocks = 0) { ASSERT_EQ(test::WriteSheetDiagonal(path, blocks), ""); }

IndexSettings TwoByOne(const fs::path& folder, std::vector<std::string> drawings) {
  IndexSettings settings;
  settings.Folder = folder;
  settings.Drawings = std::move(drawings);
  settings.Paper = *PaperNamed("A4L");
  settings.Grid = {2, 1};
  return settings;
}

// Every drawing read as it is now, exactly; those not in read are not there
// yet. Counts the drawings asked for.
struct Source {
  std::vector<std::string> unread;
  std::size_t asked = 0;
  std::shared_ptr<const CellDrawing> operator()(const fs::path& path, const std::string& name) {
    ++asked;
    if (std::find(unread.begin(), unread.end(), name) != unread.end()) return nullptr;
    return std::make_shared<const CellDrawing>(ReadCellDrawing(path, name, {}));
  }
};

IndexLayout LayOut(const IndexSettings& settings, Source source = {}) {
  return LayOutIndex(settings, [&](const fs::path& path, const std::string& name) { return source(path, name); });
}

bool Inside(const jww::Vec& p, const Area& a) {
  constexpr double kSlack = 1e-9;
  return p.x >= a.Left - kSlack && p.x <= a.Left + a.Width + kSlack && p.y >= a.Bottom - kSlack &&
         p.y <= a.Bottom + a.Height + kSlack;
}

TEST(IndexLayout, SheetGuideLabelsAndDrawingsFittedInTheirCells) {
  test::TempDir dir;
  WriteDrawing(dir.path() / "a.jww");
  WriteDrawing(dir.path() / "b.jww");
  IndexSettings settings = TwoByOne(dir.path(), {"a.jww", "b.jww", "c.jww"});
  Source source;
  const IndexLayout layout = LayOutIndex(settings, std::ref(source));
  EXPECT_EQ(source.asked, 2u);  // c.jww is beyond the cells

  Recorded scene;
  ReplayIndex(layout, {}, scene);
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
  ASSERT_EQ(segments.size(), 8u + 2u);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(segments[i].Pen, 0u);
    EXPECT_TRUE(Inside(segments[i].From, layout.Cells[i / 4].Bounds));
  }
  EXPECT_EQ(layout.Cells[1].Bounds.Left, 0);
  EXPECT_EQ(layout.Cells[1].Bounds.Width, 148.5);
  EXPECT_EQ(layout.Cells[1].Bounds.Height, 210);

  // Labels as the index writes them.
  const std::vector<render::Label> labels = scene.All<render::Label>();
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].Text, "a.jww");
  EXPECT_EQ(labels[1].Text, "b.jww");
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
    EXPECT_NEAR(std::max(width / image.Width, height / image.Height), 1.0, 1e-9);
    EXPECT_NEAR((diagonal.From.x + diagonal.To.x) / 2, image.Left + image.Width / 2, 1e-9);
    EXPECT_NEAR((diagonal.From.y + diagonal.To.y) / 2, image.Bottom + image.Height / 2, 1e-9);
    EXPECT_EQ(PaperNameOf(layout.Cells[k].Printed->PaperCode), "A4");
    EXPECT_EQ(layout.Cells[k].Printed->Scale, 50);
  }
}

TEST(IndexLayout, DrawingsNotShownGetTheirFrameNameAndCause) {
  test::TempDir dir;
  WriteDrawing(dir.path() / "a.jww");
  std::ofstream(dir.path() / "junk.jww") << "not a drawing";
  IndexSettings settings = TwoByOne(dir.path(), {"junk.jww", "a.jww"});
  ReplayOptions options;
  options.Cause = [](const NotEmbedded& d) { return "cannot: " + d.Drawing; };

  // Nothing read yet: frames and names, no cause.
  Recorded unread;
  const IndexLayout before = LayOut(settings, {{"junk.jww", "a.jww"}});
  ReplayIndex(before, options, unread);
  EXPECT_EQ(before.NotRead, 2u);
  ASSERT_EQ(unread.All<render::ImageFrame>().size(), 2u);
  EXPECT_EQ(unread.All<render::ImageFrame>()[1].Name, "a.jww");
  EXPECT_EQ(unread.All<render::Label>().size(), 2u);  // the labels alone

  const IndexLayout read = LayOut(settings, {{"junk.jww"}});
  EXPECT_EQ(read.NotRead, 1u);
  EXPECT_EQ(read.Cells[0].Shows, CellShows::NotRead);
  EXPECT_EQ(read.Cells[1].Shows, CellShows::Drawing);

  Recorded scene;
  const IndexLayout layout = LayOut(settings);
  ReplayIndex(layout, options, scene);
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
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[1].Text, "cannot: junk.jww");
  EXPECT_TRUE(Inside(labels[1].Start, layout.Cells[0].Image));
}

void WriteFan(const fs::path& path, int lines, int inserts) { ASSERT_EQ(test::WriteFan(path, lines, inserts), ""); }

// Embedding and every picture of the index refuse a drawing for the whole
// index's limit at the same drawing: two fans of 4,999 lines inserted 1,000
// times stand for 5,000,001 entities each, so that the second takes the
// index past ten million with the cells' own two entities each (counting
// the definitions' members alone, 4,999,000 each, it would not), and the
// small third still fits.
TEST(IndexLayout, EmbeddingAndThePicturesRefuseAtTheSameDrawing) {
  test::TempDir dir;
  WriteFan(dir.path() / "a.jww", 4'999, 1'000);
  WriteFan(dir.path() / "b.jww", 4'999, 1'000);
  WriteFan(dir.path() / "c.jww", 10, 10);
  IndexSettings settings = TwoByOne(dir.path(), {"a.jww", "b.jww", "c.jww"});
  settings.Grid = {3, 1};
  settings.Embed = true;

  jww::Document index;
  const IndexBuild build = BuildIndexDrawing(settings, index, {});
  ASSERT_EQ(build.NotEmbedded.size(), 1u);
  EXPECT_EQ(build.NotEmbedded[0].Drawing, "b.jww");
  EXPECT_TRUE(std::holds_alternative<IndexTooManyEntities>(build.NotEmbedded[0].Cause));

  const IndexLayout layout = LayOutIndex(settings, [](const fs::path& path, const std::string& name) {
    return std::make_shared<const CellDrawing>(ReadCellDrawing(path, name, {.Detail = 64}));
  });
  ASSERT_EQ(layout.Cells.size(), 3u);
  EXPECT_EQ(layout.Cells[0].Shows, CellShows::Drawing);
  ASSERT_EQ(layout.Cells[1].Shows, CellShows::Problem);
  EXPECT_TRUE(std::holds_alternative<IndexTooManyEntities>(layout.Cells[1].Problem->Cause));
  EXPECT_EQ(layout.Cells[1].Problem->Drawing, "b.jww");
  EXPECT_EQ(layout.Cells[2].Shows, CellShows::Drawing);
}

TEST(IndexLayout, ItsPictureShowsTheGuideLightly) {
  test::TempDir dir;
  WriteDrawing(dir.path() / "a.jww");
  IndexSettings settings = TwoByOne(dir.path(), {"a.jww"});
  const IndexLayout layout = LayOut(settings);
  const std::string svg = [&] {
    std::string out;
    render::RenderSceneSvg(
        [&](render::SceneSink& sink, const render::Transform& frame) {
          ReplayOptions options;
          options.Frame = frame;
          ReplayIndex(layout, options, sink);
          return render::SceneReport{};
        },
        [&](std::string_view piece) { out += piece; });
    return out;
  }();
  const test::XmlElement root = test::ParseXml(svg);
  const test::XmlElement& drawing = *root.All("g").at(0);
  ASSERT_EQ(drawing.Children.size(), 3u);
  const test::XmlElement& guide = drawing.Children[0];
  EXPECT_EQ(guide.Attribute("class"), "guide");
  ASSERT_EQ(guide.Children.size(), 8u);  // the empty cell's as well
  EXPECT_EQ(guide.Children[0].Attribute("stroke"), "#e0e0e0");
  EXPECT_EQ(guide.Children[0].Attribute("y1"), "105");  // y turned downwards
  EXPECT_EQ(drawing.Children[1].Text, "a.jww");
  const test::XmlElement& cell = drawing.Children[2];
  EXPECT_EQ(cell.Attribute("class"), "block");
  ASSERT_EQ(cell.Children.size(), 1u);
  EXPECT_EQ(cell.Children[0].Attribute("stroke"), "#00c0c0");  // the index's pen 1, not the drawing's
}

}  // namespace
}  // namespace zorvik::index
