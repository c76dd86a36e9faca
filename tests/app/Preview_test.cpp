// The preview pane as the window drives it: its place, what it shows of the
// index the controls describe, the marks and clicks of the list's selection,
// and the window's size kept in the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>
#include <variant>
#include <vector>

#include "jww/Writer.hpp"
#include "support/Documents.hpp"
#include "support/RecordedScene.hpp"
#include "WindowFixture.hpp"

namespace zorvik::test {
namespace {

using ui::memory::MemoryComboBox;
using ui::memory::MemoryPreviewPane;

struct Picture : test::RecordedScene {
  // The cells' rectangles in pane pixels, from the guide.
  struct Rect {
    double Left, Top, Right, Bottom;
    bool Holds(render::Vec p) const { return p.x >= Left && p.x <= Right && p.y >= Top && p.y <= Bottom; }
    int CentreX() const { return static_cast<int>((Left + Right) / 2); }
    int CentreY() const { return static_cast<int>((Top + Bottom) / 2); }
  };
  std::vector<Rect> Cells() const {
    std::vector<Rect> cells;
    const std::vector<render::Segment> segments = All<render::Segment>();
    for (std::size_t i = 0; i + 3 < segments.size() && segments[i].Pen == 0; i += 4) {
      Rect r{1e9, 1e9, -1e9, -1e9};
      for (std::size_t j = i; j < i + 4; ++j)
        for (const render::Vec& p : {segments[j].From, segments[j].To}) {
          r.Left = std::min(r.Left, p.x), r.Right = std::max(r.Right, p.x);
          r.Top = std::min(r.Top, p.y), r.Bottom = std::max(r.Bottom, p.y);
        }
      cells.push_back(r);
    }
    return cells;
  }
};

class PreviewTest : public FormTest {
 protected:
  MemoryPreviewPane& Pane() { return Control<MemoryPreviewPane>("previewPane"); }
  ui::memory::MemoryWindow& Window() { return *platform->MainWindow(); }
  Picture Paint() {
    Picture picture;
    Pane().Paint(picture);
    return picture;
  }
  void AddDrawings(const std::vector<std::string>& names) {
    std::vector<std::filesystem::path> paths;
    for (const std::string& name : names) {
      if (name != "junk.jww") {
        EXPECT_EQ(WriteSheetDiagonal(InDir(name)), "");
      }
      paths.push_back(InDir(name));
    }
    form->AddFiles(paths);
  }
  // Repaints asked for by one tick.
  int RepaintsOfATick() {
    const int before = Pane().Repaints();
    Pane().Tick();
    return Pane().Repaints() - before;
  }
  // Ticks until every drawing is read and painted.
  void Settle() { ASSERT_TRUE(form->PreviewOf().Settle()); }
};

TEST_F(PreviewTest, ThePaneTakesTheRoomRightOfTheControls) {
  Show();
  const ui::Bounds list = List().Place();
  EXPECT_EQ(Pane().Now().Left, 499);
  EXPECT_EQ(Pane().Width(), 915 - 499);
  EXPECT_EQ(Pane().Height(), 340);
  Window().Resize(1400, 900);  // as maximised
  EXPECT_EQ(Pane().Width(), 1400 - 499);
  EXPECT_EQ(Pane().Height(), 900);
  Window().Resize(100, 100);  // no smaller than the controls and 240 of pane
  EXPECT_EQ(Pane().Width(), 240);
  EXPECT_EQ(Pane().Height(), 329);
  EXPECT_EQ(List().Place().Left, list.Left);
  EXPECT_EQ(List().Place().Width, list.Width);
}

TEST_F(PreviewTest, ShowsEachDrawingInItsCellAndFollowsTheControls) {
  Show();
  AddDrawings({"a.jww", "b.jww", "c.jww"});
  Control<MemoryComboBox>("columnsList").SetItemIndex(1);  // 2 x 1: c.jww left out
  Control<MemoryComboBox>("rowsList").SetItemIndex(0);
  EXPECT_EQ(RepaintsOfATick(), 1);
  EXPECT_EQ(RepaintsOfATick(), 0);  // nothing changed
  Settle();

  Picture picture = Paint();
  // The sheet on the index's background.
  EXPECT_EQ(picture.Background, 0xFFFFFF);
  const std::vector<Picture::Rect> cells = picture.Cells();
  ASSERT_EQ(cells.size(), 2u);
  // Within the pane, side by side.
  EXPECT_GE(cells[0].Left, 0);
  EXPECT_LE(cells[1].Right, Pane().Width());
  EXPECT_LE(cells[0].Bottom, Pane().Height());
  EXPECT_NEAR(cells[0].Right, cells[1].Left, 1e-9);
  const std::vector<render::Segment> segments = picture.All<render::Segment>();
  ASSERT_EQ(segments.size(), 8u + 2u);  // the guide, then a diagonal a cell
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_TRUE(cells[k].Holds(segments[8 + k].From)) << k;
    EXPECT_TRUE(cells[k].Holds(segments[8 + k].To)) << k;
  }
  const std::vector<render::Label> labels = picture.All<render::Label>();
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].Text, "a.jww");
  EXPECT_EQ(labels[2].Text, "入らない図面（1 個）：c.jww");
  EXPECT_GT(labels[2].Start.y, cells[0].Bottom);  // under the sheet

  // Each control that changes the index repaints.
  const auto changed = [&](const char* list, int item) {
    Control<MemoryComboBox>(list).SetItemIndex(item);
    return RepaintsOfATick();
  };
  EXPECT_EQ(changed("rowsList", 1), 1);
  EXPECT_EQ(changed("paperList", 3), 1);
  EXPECT_EQ(changed("labelPositionList", 1), 1);
  EXPECT_EQ(changed("textTypeList", 4), 1);
  Control<ui::memory::MemoryRadioGroup>("backgroundGroup").SetItemIndex(1);
  EXPECT_EQ(RepaintsOfATick(), 1);
  EXPECT_NE(Paint().Background, 0xFFFFFF);
  Control<ui::memory::MemoryCheckBox>("embedCheck").SetChecked(true);
  EXPECT_EQ(RepaintsOfATick(), 1);
  EXPECT_NE(Pane().Status().find("埋め込"), std::string::npos) << Pane().Status();
  Window().Resize(1200, 700);
  EXPECT_GE(Pane().Repaints(), 1);
}

TEST_F(PreviewTest, ADrawingThatCannotBeReadShowsItsFrameAndTheCauseInJapanese) {
  Show();
  std::filesystem::path junk = InDir("junk.jww");
  { std::ofstream(junk) << "no drawing"; }
  AddDrawings({"junk.jww"});
  Settle();
  const Picture picture = Paint();
  ASSERT_EQ(picture.All<render::ImageFrame>().size(), 1u);
  EXPECT_EQ(picture.All<render::ImageFrame>()[0].Name, "junk.jww");
  const std::vector<render::Label> labels = picture.All<render::Label>();
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[1].Text.rfind("図面を読み込めません", 0), 0u) << labels[1].Text;
}

TEST_F(PreviewTest, TheSelectionMarksItsCellsAndAClickOnACellSelectsItsDrawing) {
  Show();
  AddDrawings({"a.jww", "b.jww", "c.jww"});
  Control<MemoryComboBox>("columnsList").SetItemIndex(2);  // 3 x 1
  Control<MemoryComboBox>("rowsList").SetItemIndex(0);
  List().SetSelected(1, true);
  Settle();
  Picture picture = Paint();
  const std::vector<Picture::Rect> cells = picture.Cells();
  ASSERT_EQ(cells.size(), 3u);
  // A mark round cell 1 alone, in a pen of its own.
  ASSERT_FALSE(picture.Pens.empty());
  const std::size_t mark = picture.Pens.size() - 1;
  EXPECT_EQ(picture.Pens[mark].Width, 3);
  Picture::Rect marked{1e9, 1e9, -1e9, -1e9};
  std::size_t marks = 0;
  for (const render::Segment& s : picture.All<render::Segment>())
    if (s.Pen == mark) {
      ++marks;
      for (const render::Vec& p : {s.From, s.To}) {
        marked.Left = std::min(marked.Left, p.x), marked.Right = std::max(marked.Right, p.x);
        marked.Top = std::min(marked.Top, p.y), marked.Bottom = std::max(marked.Bottom, p.y);
      }
    }
  EXPECT_EQ(marks, 4u);
  EXPECT_EQ(marked.Left, cells[1].Left);
  EXPECT_EQ(marked.Right, cells[1].Right);
  EXPECT_EQ(marked.Top, cells[1].Top);
  EXPECT_EQ(marked.Bottom, cells[1].Bottom);

  const auto click = [&](int cell, ui::ClickKeys keys) {
    Pane().Click(cells[static_cast<std::size_t>(cell)].CentreX(), cells[static_cast<std::size_t>(cell)].CentreY(),
                 keys);
    return List().SelectedIndexes();
  };
  EXPECT_EQ(click(0, {}), (std::vector<int>{0}));
  EXPECT_EQ(List().ItemIndex(), 0);
  EXPECT_EQ(click(2, {.Ctrl = true}), (std::vector<int>{0, 2}));
  EXPECT_EQ(click(0, {.Ctrl = true}), (std::vector<int>{2}));
  EXPECT_EQ(click(1, {}), (std::vector<int>{1}));
  EXPECT_EQ(click(2, {.Shift = true}), (std::vector<int>{1, 2}));
  EXPECT_EQ(click(0, {.Shift = true}), (std::vector<int>{0, 1}));
  // Outside the sheet: nothing changes.
  Pane().Click(Pane().Width() - 1, Pane().Height() - 1);
  EXPECT_EQ(List().SelectedIndexes(), (std::vector<int>{0, 1}));

  // The drawing under the mouse, with its sheet and scale.
  Pane().Hover(cells[2].CentreX(), cells[2].CentreY());
  EXPECT_EQ(Pane().Status(), "c.jww　用紙 A4　縮尺 1/50");
}

TEST_F(PreviewTest, ADrawingSavedAgainIsShownAsItIsNow) {
  Show();
  AddDrawings({"a.jww"});
  Settle();
  Paint();
  EXPECT_EQ(Paint().All<render::Segment>().size(), 4u + 1u);
  ASSERT_EQ(WriteSheetDiagonal(InDir("a.jww"), 2), "");  // now with two insertions of three lines
  // Seen at the loader's next look, about a second on: painted over what is
  // shown, its cell alone.
  const int repaints = Pane().Repaints();
  for (int i = 0; i < 1000 && Pane().PaintedParts().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Pane().Tick();
  }
  ASSERT_EQ(Pane().PaintedParts().size(), 1u);
  EXPECT_EQ(Pane().Repaints(), repaints);
  // Three short lines twice in one place: one line at the pane's detail.
  EXPECT_EQ(Paint().All<render::Segment>().size(), 4u + 1u + 1u);
}

// One change of the controls lays the index out once, however many changes
// come before the tick; a paint lays nothing out and looks at no file: the
// picture stays with the drawings' folder gone. A drawing that arrives is
// painted alone, over its cell.
TEST_F(PreviewTest, OneLayoutPerChangeNonePerPaintAndACellArrivesAlone) {
  Show();
  app::Preview& preview = form->PreviewOf();
  AddDrawings({"a.jww", "b.jww"});
  Control<MemoryComboBox>("columnsList").SetItemIndex(1);
  Control<MemoryComboBox>("rowsList").SetItemIndex(1);  // 2 x 2
  Pane().Tick();
  const Picture frames = Paint();  // the drawings not read yet: their frames
  EXPECT_EQ(frames.All<render::ImageFrame>().size(), 2u);
  Settle();
  ASSERT_EQ(Pane().PaintedParts().size(), 2u);
  const std::vector<Picture::Rect> cells = frames.Cells();
  std::vector<std::size_t> painted;
  for (const auto& part : Pane().PaintedParts()) {
    const ui::Bounds& p = part.Pixels;
    const auto cell = std::find_if(cells.begin(), cells.end(), [&](const Picture::Rect& c) {
      return c.Holds({p.Left + p.Width / 2.0, p.Top + p.Height / 2.0});
    });
    ASSERT_NE(cell, cells.end());
    painted.push_back(static_cast<std::size_t>(cell - cells.begin()));
    EXPECT_LE(p.Left, cell->Left);
    EXPECT_GE(p.Left + p.Width, cell->Right);
    EXPECT_LT(p.Width, (cells[1].Right - cells[0].Left) * 0.75);  // not the whole sheet
  }
  std::sort(painted.begin(), painted.end());
  EXPECT_EQ(painted, (std::vector<std::size_t>{0, 1}));

  const std::size_t settled = preview.Layouts();
  for (int i = 0; i < 3; ++i) Paint();
  EXPECT_EQ(preview.Layouts(), settled);
  std::filesystem::rename(dir.path() / "a.jww", dir.path() / "moved.jww");
  std::filesystem::rename(dir.path() / "b.jww", dir.path() / "moved-b.jww");
  EXPECT_EQ(Paint().All<render::Segment>().size(), 16u + 2u);  // the guide and both diagonals
  EXPECT_EQ(preview.Layouts(), settled);

  // Many changes, one layout (none needs a drawing read again).
  for (int i = 0; i < 50; ++i) List().SetSelected(i % 2, i % 3 == 0);
  Control<MemoryComboBox>("labelPositionList").SetItemIndex(1);
  Control<MemoryComboBox>("labelPositionList").SetItemIndex(0);
  Control<MemoryComboBox>("labelPositionList").SetItemIndex(1);
  Pane().Tick();
  EXPECT_EQ(preview.Layouts(), settled + 1);
  Pane().Tick();
  EXPECT_EQ(preview.Layouts(), settled + 1);  // nothing changed since
}

// The wheel zooms about the mouse, a drag pans, a double click on a cell
// zooms to it and another fits the sheet again; zoomed in, a drawing's text
// too small to read at the sheet's fit is drawn as text.
TEST_F(PreviewTest, ZoomAndPanShowTheDrawingsAtTheirScale) {
  Show();
  jww::Document doc = SizedDocument();
  for (jww::LayerGroup& group : doc.LayerGroups) group.State = 2;
  for (jww::Layer& layer : doc.Layers) layer.State = 2;
  doc.Header.PaperSize = 4;
  jww::Text& text = AddText(doc, "01_note");
  text.Attr.PenColor = 1;
  text.StartX = -40, text.EndX = 40, text.SizeX = text.SizeY = 8;
  std::string error;
  ASSERT_TRUE(jww::WriteJwwFile(doc, InDir("t.jww"), jww::kVersion700, &error)) << error;
  form->AddFiles({InDir("t.jww")});
  Control<MemoryComboBox>("columnsList").SetItemIndex(3);
  Control<MemoryComboBox>("rowsList").SetItemIndex(3);  // 4 x 4: a small cell
  Settle();
  app::Preview& preview = form->PreviewOf();
  const auto texts = [&] {
    std::vector<std::string> found;
    for (const render::Label& l : Paint().All<render::Label>()) found.push_back(l.Text);
    return found;
  };
  const auto has = [](const std::vector<std::string>& all, const std::string& text) {
    return std::find(all.begin(), all.end(), text) != all.end();
  };
  EXPECT_FALSE(has(texts(), "01_note"));  // a line along its base at the fit
  const std::vector<Picture::Rect> cells = Paint().Cells();
  ASSERT_FALSE(cells.empty());

  Pane().DoubleClick(cells[0].CentreX(), cells[0].CentreY());
  EXPECT_GT(preview.Zoom(), 3);
  Settle();
  EXPECT_TRUE(has(texts(), "01_note"));
  Pane().DoubleClick(cells[0].CentreX(), cells[0].CentreY());  // the cell zoomed to: the sheet again
  EXPECT_EQ(preview.Zoom(), 1);

  // The point under the mouse stays under it.
  const int x = cells[0].CentreX(), y = cells[0].CentreY();
  ASSERT_EQ(preview.CellAt(x, y), std::optional<std::size_t>{0});
  Pane().Wheel(x, y, 3);
  EXPECT_NEAR(preview.Zoom(), 1.25 * 1.25 * 1.25, 1e-9);
  EXPECT_EQ(preview.CellAt(x, y), std::optional<std::size_t>{0});
  Pane().Drag(-5000, 0);
  EXPECT_NE(preview.CellAt(x, y), std::optional<std::size_t>{0});
  Pane().Wheel(x, y, -10);
  EXPECT_EQ(preview.Zoom(), 1);
  EXPECT_EQ(preview.CellAt(x, y), std::optional<std::size_t>{0});
}

TEST_F(PreviewTest, TheWindowSizeIsStoredWithItsPositionAndComesBack) {
  Show();
  Window().Resize(1000, 600);
  Window().Close();
  const std::string ini = ReadFileBytes(IniPath());
  EXPECT_NE(ini.find("F1_Y=109\r\nF1_W=1000\r\nF1_H=600\r\n"), std::string::npos) << ini;
  Restart();
  EXPECT_EQ(Window().Width(), 1000);
  EXPECT_EQ(Window().Height(), 600);
  EXPECT_EQ(Pane().Width(), 1000 - 499);

  // A file of before the pane: the default size.
  WriteFileBytes(IniPath(), "[Form]\r\nF1_X=10\r\nF1_Y=20\r\n");
  Restart();
  EXPECT_EQ(Window().Width(), 915);
  EXPECT_EQ(Window().Height(), 340);
}

}  // namespace
}  // namespace zorvik::test
