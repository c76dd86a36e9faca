// The PDF's pages as drawing operators: each primitive as Primitives.hpp
// says, what cannot be drawn left out, the limits. The streams are read
// uncompressed; the file as a whole is checked by real readers in
// tests/cli/SetPdf_test.cpp.
#include "render/Pdf.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "jww/Document.hpp"
#include "render/Pens.hpp"
#include "render/Scene.hpp"
#include "support/Documents.hpp"
#include "support/RecordedScene.hpp"

namespace zorvik::render {
namespace {

constexpr Sheet kA4{297, 210};

std::string Saved(PdfDocument& pdf) {
  std::string file;
  // Save hands the file over in pieces; they are joined first, so that a search also finds text
  // that spans two of them.
  pdf.Save([&](std::string_view piece) { file += piece; });
  return file;
}

int Count(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// One A4 page with the primitives draw adds, the file uncompressed.
std::string PageOf(const std::function<void(SceneSink&, const Transform&)>& draw, PdfPageStyle style = {},
                   std::size_t* skipped = nullptr) {
  // Without this the page's operators would be compressed and the text searches below would find
  // nothing.
  PdfOptions options;
  options.Compressed = false;
  PdfDocument pdf(options);
  SceneSink& page = pdf.NewPage(style);
  const Transform frame = PdfDocument::FrameOf(kA4);
  page.Begin({kA4, 0xFFFFFF, frame});
  // Primitives reach the sink already in page points, so draw gets the frame to map its
  // millimetres with.
  draw(page, frame);
  if (skipped) *skipped = pdf.Skipped();
  return Saved(pdf);
}

TEST(Pdf, APageIsItsSheetInPointsWithTheSheetsCentreInTheMiddle) {
  const Transform frame = PdfDocument::FrameOf(kA4);
  // The frame puts the origin at the sheet's centre, so half the width and half the height,
  // (148.5, 105), is the top right corner: 297 * 72 / 25.4 = 841.88977 points across.
  const Vec centre = frame({0, 0}), corner = frame({148.5, 105});
  EXPECT_NEAR(centre.x, 297 * 72 / 25.4 / 2, 1e-9);
  EXPECT_NEAR(centre.y, 210 * 72 / 25.4 / 2, 1e-9);
  EXPECT_NEAR(corner.x, 297 * 72 / 25.4, 1e-9);
  EXPECT_NEAR(corner.y, 210 * 72 / 25.4, 1e-9);
  const std::string file = PageOf([](SceneSink&, const Transform&) {});
  EXPECT_TRUE(file.starts_with("%PDF-"));
  EXPECT_NE(file.find("/MediaBox [ 0 0 841.88977 595.27557 ]"), std::string::npos) << file.substr(0, 2000);
}

TEST(Pdf, DrawsEachPrimitiveInItsPenAndColour) {
  const std::string file = PageOf([](SceneSink& page, const Transform& m) {
    // Colours keep red in the lowest byte: 0x0000FF is written as 1 0 0, and the fill's 0xFF0000
    // below as 0 0 1.
    const PenId red = page.AddPen({0x0000FF, 2, {}, 1});
    page.Add(Segment{m({0, 0}), m({10, 0}), red});
    page.Add(EllipseArc{m * Transform{5, 0, 0, 5, 20, 20}, 0, 3.14159265358979, false, red});
    page.Add(Dot{m({30, 30}), 0x00FF00});
    page.Add(Fill{{m({0, 0}), m({5, 0}), m({5, 5}), m({0, 5})}, 0xFF0000});
    page.Add(ImageFrame{{m({-50, -50}), m({-10, -50}), m({-10, -20}), m({-50, -20})}, 0, "plan.jww"});
  });
  // Dots of 0.297 mm on A4: 2 dots are 1.684 points.
  EXPECT_NE(file.find("1 0 0 RG\n1.68378 w"), std::string::npos) << file;
  // PDF has no operator for arcs, so they are written as Bézier curves, each ending in c.
  EXPECT_EQ(Count(file, R"( c\n)"), 2 + 4);  // the half turn in two quarters, the dot's disc in four
  EXPECT_NE(file.find("0 1 0 rg"), std::string::npos);
  EXPECT_NE(file.find("0 0 1 rg"), std::string::npos);
  EXPECT_EQ(Count(file, R"(\nf\n)"), 1 + 1 + 1);  // the paper, the dot, the fill
  EXPECT_NE(file.find("<706C616E2E6A7777> Tj"), std::string::npos);  // plan.jww
}

TEST(Pdf, DashesArePiecesOfThePathFromItsStart) {
  // 1, 1 pattern bits of 10 dots: pieces of 2.97 mm along a line of 30 mm,
  // five dashes.
  const std::string file = PageOf([](SceneSink& page, const Transform& m) {
    const PenId dashed = page.AddPen({0, 1, {1, 1}, 10});
    page.Add(Segment{m({0, 0}), m({29.7, 0}), dashed});
  });
  // The 29.7 mm hold ten pieces of 2.97 mm, dash and gap by turns, which leaves five dashes. Each
  // is a path piece with its own m, so counting the moves counts the dashes.
  EXPECT_EQ(Count(file, R"( m\n)"), 5 + 1) << file;  // and the sheet's edge
}

TEST(Pdf, TextIsShiftJisInTheMatchingFontAndCMap) {
  const std::string file = PageOf([](SceneSink& page, const Transform& m) {
    page.Add(Label{m({0, 0}), m({20, 0}), {1, 0}, {0, 1}, 10, 0, "ＭＳ 明朝", "平面図"});
    // The literal is split before b because b is a hex digit and would otherwise be read as part
    // of the escape \x80. Start and End coincide here, and the text is still written.
    page.Add(Label{m({0, 20}), m({0, 20}), {1, 0}, {0, 1}, 10, 0, "ＭＳ ゴシック", "a\xF0\x9F\x98\x80" "b"});
    Label vertical{m({0, 40}), m({0, 10}), {1, 0}, {0, 1}, 10, 0, "@ＭＳ ゴシック", "縦"};
    // DrawScene sets this flag itself for a font name that starts with @, as the scene test at the
    // end shows; a label built by hand has to set it.
    vertical.Vertical = true;
    page.Add(vertical);
  });
  EXPECT_NE(file.find("/BaseFont /MS-Mincho"), std::string::npos);
  EXPECT_NE(file.find("/BaseFont /MS-Gothic"), std::string::npos);
  EXPECT_NE(file.find("/Encoding /90ms-RKSJ-V"), std::string::npos);
  EXPECT_NE(file.find("<95BD96CA907D> Tj"), std::string::npos);  // 平面図 in Shift-JIS
  EXPECT_NE(file.find("<613F62> Tj"), std::string::npos);        // a, ? for what Shift-JIS lacks, b
  EXPECT_EQ(file.find("/FontFile"), std::string::npos);          // not embedded
}

// Each of the seven primitives has one flaw: a NaN, an infinity, a finite coordinate far beyond
// the page, or an unknown pen. Each must be counted as skipped and leave nothing in the page,
// since PDF has no way to write a NaN or an infinity.
TEST(Pdf, LeavesOutWhatCannotBeDrawnAndWritesNoNumberThatIsNot) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  std::size_t skipped = 0;
  const std::string file = PageOf(
      [&](SceneSink& page, const Transform& m) {
        const PenId pen = page.AddPen({0, 1, {}, 1});
        page.Add(Segment{{nan, 0}, m({1, 1}), pen});
        page.Add(Segment{m({0, 0}), {1e9, 0}, pen});
        page.Add(EllipseArc{Transform{inf, 0, 0, 1, 0, 0}, 0, 1, false, pen});
        page.Add(Dot{{0, nan}, 0});
        page.Add(Label{m({0, 0}), m({1e300, 0}), {1, 0}, {0, 1}, 10, 0, "", "x"});
        page.Add(Fill{{m({0, 0}), m({5, 0}), {nan, 5}, m({0, 5})}, 0});
        page.Add(Segment{m({0, 0}), m({1, 1}), 99});  // a pen the sink never handed out
      },
      {}, &skipped);
  EXPECT_EQ(skipped, 7u);
  EXPECT_EQ(file.find("nan"), std::string::npos);
  EXPECT_EQ(file.find("inf"), std::string::npos);
  // The sheet's edge takes three lines and a close, so a fourth l would come from a primitive that
  // should have been left out.
  EXPECT_EQ(Count(file, R"( l\n)"), 3);  // the sheet's edge alone
}

TEST(Pdf, BlackInkAndTheGuideLeftOut) {
  const std::string file = PageOf(
      [](SceneSink& page, const Transform& m) {
        const PenId pen = page.AddPen({0x00C0C0, 1, {}, 1});
        page.Add(GroupStart{Group::Guide});
        page.Add(Segment{m({0, 0}), m({10, 0}), pen});
        // A block inside the guide is left out with it. The first GroupEnd closes only the block,
        // so the sink has to follow the nesting and draw again after the second one.
        page.Add(GroupStart{Group::Block});
        page.Add(Segment{m({0, 0}), m({10, 10}), pen});
        page.Add(GroupEnd{});
        page.Add(GroupEnd{});
        page.Add(Segment{m({0, 0}), m({0, 10}), pen});
        page.Add(Fill{{m({0, 0}), m({5, 0}), m({5, 5}), m({0, 5})}, 0x00FF00});
      },
      {.BlackInk = true});
  EXPECT_EQ(Count(file, R"( l\n)"), 3 + 1 + 3);  // the sheet's edge, the line outside the guide, the fill
  // Counts the fill colours of any value and those that are black: the two may differ by the
  // paper's white alone.
  EXPECT_EQ(Count(file, R"([01.]+ [01.]+ [01.]+ rg)"), Count(file, R"(0 0 0 rg)") + 1);  // and the white paper
  // The pen's 0x00C0C0 would be 0.7529 0.7529 0, as 192 / 255 = 0.7529. The pattern also covers
  // the reversed byte order, so neither reading of the colour may appear.
  EXPECT_EQ(Count(file, R"(0\.7529 0\.7529 0 RG|0 0\.7529 0\.7529 RG)"), 0);
}

TEST(Pdf, APagePastItsLimitIsRefused) {
  PdfOptions options;
  options.MaxPageBytes = 10'000;
  PdfDocument pdf(options);
  SceneSink& page = pdf.NewPage({});
  const Transform frame = PdfDocument::FrameOf(kA4);
  page.Begin({kA4, 0xFFFFFF, frame});
  const PenId pen = page.AddPen({0, 1, {}, 1});
  // The limit is enforced while primitives are added, not first in Save: a thousand segments need
  // only ten bytes each to reach 10,000.
  EXPECT_THROW(
      for (int i = 0; i < 1000; ++i) page.Add(Segment{frame({0, 0}), frame({1, 1}), pen}), PictureTooLarge);
}

// The printer's look of a drawing's pens.
TEST(Pens, PrintedInTheirPrinterColourWidthAndPitchBlackUnlessInColour) {
  jww::Document doc = test::SizedDocument();
  doc.Colors.at(2) = {0x0000FF, 3, 0x00FF00, 25, 1.0};
  // The top 8 bits, 11110000, give a dash of 4 and a gap of 4. The pitch is 2 dots a bit on the
  // screen and 5 on the printer. The cast is needed because the pattern does not fit a signed
  // 32-bit literal.
  doc.LineTypes.at(0) = {static_cast<std::int32_t>(0xF0F0F0F0u), 8, 2, 5};  // line type 2
  jww::Attributes attr;
  attr.PenColor = 2;
  attr.PenStyle = 2;
  const struct {
    const char* name;
    Look look;
    std::int32_t colorPrint;
    Pen expected;
  } cases[] = {
      {"screen", Look::Screen, 1, {0x0000FF, 3, {4, 4}, 2, 0}},
      {"printed in colour", Look::Printer, 1, {0x00FF00, 25, {4, 4}, 5, kPrinterDot}},
      {"printed in black and white", Look::Printer, 0, {0, 25, {4, 4}, 5, kPrinterDot}},
      {"every pen black", Look::PrinterBlack, 1, {0, 25, {4, 4}, 5, kPrinterDot}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before Pens is built from the document, as this switch decides between the printer's
    // colours and black.
    doc.Header.ColorPrint = c.colorPrint;
    const Pens pens(doc, false, c.look);
    EXPECT_EQ(pens.Stroke(attr), c.expected);
    EXPECT_EQ(pens.Color(attr), c.expected.Color);
    // A colour given directly follows the same rule as the pens: kept on the screen and when
    // printing in colour, otherwise 0. PrinterBlack gives 0 even with ColorPrint at 1.
    EXPECT_EQ(pens.Own(0x123456), c.look == Look::Screen || (c.look == Look::Printer && c.colorPrint) ? 0x123456 : 0);
  }
}

// A printed scene's sheet is white paper, whatever the screen's background.
TEST(Scene, PrintedOnWhitePaperWithTextsSetAsTheyAreWritten) {
  jww::Document doc = test::SizedDocument();
  for (auto& group : doc.LayerGroups) group.State = 2;
  for (auto& layer : doc.Layers) layer.State = 2;
  // A black screen background, so that the printed scene's white cannot have come from the
  // document.
  doc.Colors.at(0).ScreenColor = 0x000000;
  jww::Text& text = test::AddText(doc, "x");
  text.SizeX = 3;
  text.SizeY = 4;
  text.Spacing = 0.5;
  text.FontName = "@\x82\x6c\x82\x72 \x96\xbe\x92\xa9";  // @ＭＳ 明朝
  const jww::BlockWalk walk(doc);
  test::RecordedScene screen, printed;
  SceneOptions options;
  DrawScene(doc, walk, options, screen);
  // Only the look changes between the two drawings, so the difference in background comes from it.
  options.Look = Look::Printer;
  DrawScene(doc, walk, options, printed);
  EXPECT_EQ(screen.Background, 0x000000);
  EXPECT_EQ(printed.Background, 0xFFFFFF);
  const auto labels = printed.All<Label>();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_DOUBLE_EQ(labels[0].Width, 3);
  EXPECT_DOUBLE_EQ(labels[0].Spacing, 0.5);
  // The @ at the start of the font name is what makes the label vertical.
  EXPECT_TRUE(labels[0].Vertical);
}

}  // namespace
}  // namespace zorvik::render
