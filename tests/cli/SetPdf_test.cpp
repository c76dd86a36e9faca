// The PDF of the drawing set (--pdf) checked by the tools a reader of it
// has: qpdf checks its structure and gives its outline, labels and links;
// poppler's pdfinfo, pdffonts and pdftotext its pages, fonts and texts; and
// pdftoppm rasterises a page to compare it with the SVG picture of the same
// drawing, rasterised by the same renderer at the same size.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "cli/QuietHost.hpp"
#include "cli/Run.hpp"
#include "jww/Document.hpp"
#include "jww/Driver.hpp"
#include "jww/PaperCodes.hpp"
#include "jww/Reader.hpp"
#include "index/Embed.hpp"
#include "render/Svg.hpp"
#include "support/TempDir.hpp"
#include "text/Encoding.hpp"

namespace zorvik::cli {
namespace {
namespace fs = std::filesystem;

std::string Utf8(const fs::path& path) {
  const std::u8string u8 = path.u8string();
  return std::string(reinterpret_cast<const char*>(u8.data()), u8.size());
}

// A tool's standard output and exit status; its arguments quoted for the
// shell.
struct ToolRun {
  int status = -1;
  std::string out;
};
ToolRun Tool(const std::vector<std::string>& args) {
  std::string command;
  for (const std::string& arg : args) {
    std::string quoted = "'";
    for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += quoted + "' ";
  }
  command += "2>/dev/null";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string WithoutBlanks(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\f' || c == '\r' || c == '\t'; });
  return text;
}

struct Example {
  std::string Name;  // UTF-8
  jww::Document Doc;
};

// The examples, copied into folder, in the order given to the tool.
std::vector<Example> CopyExamples(const fs::path& folder) {
  std::vector<Example> examples;
  for (const auto& entry : fs::directory_iterator(ZORVIK_EXAMPLES_DIR)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".jww" && ext != ".JWW") continue;
    fs::copy_file(entry.path(), folder / entry.path().filename());
    Example& example = examples.emplace_back();
    example.Name = Utf8(entry.path().filename());
    jww::ReadJwwFile(entry.path(), example.Doc);
  }
  std::sort(examples.begin(), examples.end(), [](const Example& a, const Example& b) { return a.Name < b.Name; });
  return examples;
}

class SetPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"qpdf", "pdfinfo", "pdffonts", "pdftotext", "pdftoppm", "rsvg-convert"})
      if (Tool({"sh", "-c", std::string("command -v ") + tool}).status != 0)
        GTEST_SKIP() << tool << " is not installed (tools/install-deps installs it)";
    examples = CopyExamples(dir.path());
    pdf = dir.path() / "set.pdf";
  }

  int Run(std::vector<std::string> args) {
    for (const Example& example : examples) args.push_back(Utf8(dir.path() / fs::u8path(example.Name)));
    return RunCli(args, host);
  }

  test::TempDir dir;
  std::vector<Example> examples;
  fs::path pdf;
  QuietHost host;
};

// The JSON of qpdf without blanks outside strings is enough to pick
// values from by pattern.
std::string QpdfJson(const fs::path& pdf) {
  const ToolRun json = Tool({"qpdf", "--json=1", "--json-key=pages", "--json-key=objects", "--json-key=outlines",
                             Utf8(pdf)});
  std::string compact;
  bool inString = false;
  for (std::size_t i = 0; i < json.out.size(); ++i) {
    const char c = json.out[i];
    if (c == '"' && (i == 0 || json.out[i - 1] != '\\')) inString = !inString;
    if (inString || (c != ' ' && c != '\n')) compact += c;
  }
  return compact;
}

std::vector<std::string> AllMatches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1].str());
  return found;
}

TEST_F(SetPdf, HoldsTheIndexThenEveryDrawingAsReadersSeeIt) {
  ASSERT_EQ(Run({"--yes", "--paper", "A3L", "--grid", "3x2", "--pdf", Utf8(pdf)}), kWritten) << host.err;
  EXPECT_NE(host.out.find("INDEX.JWW"), std::string::npos);
  EXPECT_NE(host.out.find("set.pdf"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir.path() / "INDEX.JWW"));

  EXPECT_EQ(Tool({"qpdf", "--check", Utf8(pdf)}).status, 0);

  // One page for the index sheet, one per drawing, each at its paper in
  // points: the index at A3 landscape, each drawing at the paper its
  // header names.
  const std::string info = Tool({"pdfinfo", "-f", "1", "-l", "99", Utf8(pdf)}).out;
  EXPECT_NE(info.find("Pages:           " + std::to_string(1 + examples.size())), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           INDEX"), std::string::npos);
  const auto size = [](double w, double h) {
    std::ostringstream text;
    text.precision(6);
    text << w * 72 / 25.4 << " x " << h * 72 / 25.4 << " pts";
    return text.str();
  };
  EXPECT_NE(info.find("Page    1 size:  " + size(420, 297)), std::string::npos) << info;
  for (std::size_t i = 0; i < examples.size(); ++i) {
    const jww::SheetSize paper = jww::SheetOfPaperCode(examples[i].Doc.Header.PaperSize);
    EXPECT_NE(info.find("Page    " + std::to_string(i + 2) + " size:  " + size(paper.Width, paper.Height)),
              std::string::npos)
        << examples[i].Name << "\n" << info;
  }

  // The standard Japanese font, not embedded, through a Shift-JIS CMap.
  const std::string fonts = Tool({"pdffonts", Utf8(pdf)}).out;
  EXPECT_TRUE(std::regex_search(fonts, std::regex("MS-Gothic +CID Type 0 +90msp?-RKSJ-H +no"))) << fonts;

  // Every label on the index page; each drawing's texts on its own page.
  const std::string index = WithoutBlanks(Tool({"pdftotext", "-f", "1", "-l", "1", Utf8(pdf), "-"}).out);
  for (const Example& example : examples) EXPECT_NE(index.find(example.Name), std::string::npos) << example.Name;
  for (std::size_t i = 0; i < examples.size(); ++i) {
    const std::string page = std::to_string(i + 2);
    const std::string words = WithoutBlanks(Tool({"pdftotext", "-f", page, "-l", page, Utf8(pdf), "-"}).out);
    int texts = 0;
    for (const jww::Text& text : examples[i].Doc.Texts) {
      if (text.Text.starts_with("^@")) continue;
      ++texts;
      EXPECT_NE(words.find(WithoutBlanks(text::SjisToUtf8(text.Text))), std::string::npos)
          << examples[i].Name << ": " << text::SjisToUtf8(text.Text) << " not in\n" << words;
    }
    EXPECT_GT(texts, 0) << examples[i].Name;
  }

  // The outline and the page labels: the index, then each drawing's name;
  // each cell of the index links to its drawing's page.
  const std::string json = QpdfJson(pdf);
  const std::vector<std::string> titles = AllMatches(json, R"re("destpageposfrom1":\d+,"kids":\[\],"object":"\d+ 0 R","open":true,"title":"([^"]*)")re");
  const std::vector<std::string> targets = AllMatches(json, R"re("destpageposfrom1":(\d+))re");
  std::vector<std::string> labels = AllMatches(json, R"re("label":\{"/P":"([^"]*)")re");
  std::vector<std::string> names{"INDEX"}, pages;
  for (const Example& example : examples) names.push_back(example.Name);
  for (std::size_t i = 1; i <= names.size(); ++i) pages.push_back(std::to_string(i));
  EXPECT_EQ(titles, names);
  EXPECT_EQ(targets, pages);
  EXPECT_EQ(labels, names);
  EXPECT_NE(json.find(R"("/PageMode":"/UseOutlines")"), std::string::npos);

  const std::vector<std::string> kids = AllMatches(json, R"re("/Kids":\[([^\]]*)\])re");
  ASSERT_EQ(kids.size(), 1u);
  const std::vector<std::string> pageObjects = AllMatches(kids[0], R"re("(\d+ 0 R)")re");
  ASSERT_EQ(pageObjects.size(), names.size());
  const std::vector<std::string> annots = AllMatches(json, "\"" + pageObjects[0] + R"re(":\{"/Annots":\[([^\]]*)\])re");
  ASSERT_EQ(annots.size(), 1u);
  const std::vector<std::string> links = AllMatches(annots[0], R"re("(\d+ 0 R)")re");
  ASSERT_EQ(links.size(), examples.size());
  // Cell k (row by row from the top left of the 3 x 2 grid) leads to page k + 2.
  for (std::size_t k = 0; k < links.size(); ++k) {
    const std::vector<std::string> destination =
        AllMatches(json, "\"" + links[k] + R"re(":\{[^}]*"/Dest":"(\d+ 0 R)")re");
    ASSERT_EQ(destination.size(), 1u);
    const std::vector<std::string> dest = AllMatches(json, "\"" + destination[0] + R"re(":\["(\d+ 0 R)")re");
    const std::vector<std::string> rect = AllMatches(json, "\"" + links[k] + R"re(":\{[^}]*"/Rect":\[([^\]]*)\])re");
    ASSERT_EQ(dest.size(), 1u);
    EXPECT_EQ(dest[0], pageObjects[k + 1]) << "cell " << k;
    ASSERT_EQ(rect.size(), 1u);
    double left = 0, bottom = 0, right = 0, top = 0;
    ASSERT_EQ(std::sscanf(rect[0].c_str(), "%lf,%lf,%lf,%lf", &left, &bottom, &right, &top), 4);
    const double width = 420.0 / 3 * 72 / 25.4, height = 297.0 / 2 * 72 / 25.4;
    EXPECT_NEAR(left, static_cast<double>(k % 3) * width, 0.01) << "cell " << k;
    EXPECT_NEAR(top, (2.0 - static_cast<double>(k / 3)) * height, 0.01) << "cell " << k;
    EXPECT_NEAR(right - left, width, 0.01);
    EXPECT_NEAR(top - bottom, height, 0.01);
  }
}

// An RGB picture from pdftoppm (PPM, P6).
struct Picture {
  int Width = 0, Height = 0;
  std::string Rgb;
  // Ink: a pixel no channel of which is light (the guide's grey and the
  // white paper are not ink).
  bool Ink(int x, int y) const {
    const std::size_t at = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x));
    return std::min({static_cast<unsigned char>(Rgb[at]), static_cast<unsigned char>(Rgb[at + 1]),
                     static_cast<unsigned char>(Rgb[at + 2])}) < 200;
  }
};

Picture Rasterise(const fs::path& pdf, int page, int dpi, const fs::path& stem) {
  const std::string number = std::to_string(page);
  Tool({"pdftoppm", "-r", std::to_string(dpi), "-f", number, "-l", number, "-singlefile", Utf8(pdf), Utf8(stem)});
  std::ifstream in(Utf8(stem) + ".ppm", std::ios::binary);
  Picture picture;
  std::string magic;
  int maximum = 0;
  in >> magic >> picture.Width >> picture.Height >> maximum;
  in.get();
  picture.Rgb.resize(3 * static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height));
  in.read(picture.Rgb.data(), static_cast<std::streamsize>(picture.Rgb.size()));
  if (magic != "P6" || maximum != 255 || !in) picture = {};
  return picture;
}

// How far two pictures of one sheet agree, cell by cell of a grid over it:
// in each cell, the share of one's ink that lies within reach pixels of the
// other's, both ways (pens print thinner than the screen draws them, and
// the two fonts are not the same; reach covers that). Cells with hardly any
// ink in both count as agreeing. The worst cell's share.
struct Agreement {
  double Worst = 1;
  int Cell = -1;
  int InkedCells = 0;
  int InkA = 0, InkB = 0;  // in the worst cell
};
Agreement Compare(const Picture& a, const Picture& b, int offsetX, int offsetY, int columns, int rows, int reach) {
  const int width = std::min(a.Width, b.Width - offsetX), height = std::min(a.Height, b.Height - offsetY);
  const int border = reach + 2;  // the sheet's edge
  // Distance to the nearest ink within reach, by a square window: ink of p
  // within reach of q.
  const auto near = [&](const Picture& p, int px, int py, int x, int y) {
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        const int sx = x + dx + px, sy = y + dy + py;
        if (sx >= 0 && sy >= 0 && sx < p.Width && sy < p.Height && p.Ink(sx, sy)) return true;
      }
    return false;
  };
  Agreement agreement;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      int inkA = 0, inkB = 0, coveredA = 0, coveredB = 0;
      for (int y = std::max(border, row * height / rows); y < std::min(height - border, (row + 1) * height / rows); ++y)
        for (int x = std::max(border, column * width / columns); x < std::min(width - border, (column + 1) * width / columns);
             ++x) {
          if (a.Ink(x, y)) {
            ++inkA;
            coveredA += near(b, offsetX, offsetY, x, y);
          }
          if (b.Ink(x + offsetX, y + offsetY)) {
            ++inkB;
            coveredB += near(a, 0, 0, x, y);
          }
        }
      if (inkA < 20 && inkB < 20) continue;
      ++agreement.InkedCells;
      // Ink near a cell's edge may have its match in the next cell.
      const double share = std::min(inkA ? double(coveredA) / inkA : 1.0, inkB ? double(coveredB) / inkB : 1.0);
      if (share < agreement.Worst) agreement = {share, row * columns + column, agreement.InkedCells, inkA, inkB};
    }
  return agreement;
}

// A text as wide as its characters are: librsvg, which draws the SVG, does
// not stretch a text to its textLength, and the PDF does; with the two the
// same, both pictures set each character in the same place.
void SetTextsAtTheirOwnWidth(jww::EntityArrays& arrays) {
  const auto own = [](jww::Text& text) {
    if (text.Text.starts_with("^@")) return;
    text.Spacing = 0;
    text.SizeX = text.SizeY;
    const double length = static_cast<double>(text.Text.size()) * 0.5 * text.SizeX;
    const double angle = text.Angle * 3.14159265358979323846 / 180;
    text.EndX = text.StartX + length * std::cos(angle);
    text.EndY = text.StartY + length * std::sin(angle);
  };
  for (jww::Text& text : arrays.Texts) own(text);
  for (jww::Dimension& dimension : arrays.Dimensions) own(dimension.Text);
}

// Pens as wide and dashes as long on paper as on the screen: the screen's
// one dot (a thousandth of the sheet's longer side) in printer dots.
void PrintAsShown(jww::Document& doc) {
  const jww::SheetSize paper = jww::SheetOfPaperCode(doc.Header.PaperSize);
  const double dots = std::max(paper.Width, paper.Height) / 1000 / (25.4 / 600);
  for (jww::Pen& pen : doc.Colors) pen.ScreenWidth = 1, pen.PrinterWidth = static_cast<std::int32_t>(std::lround(dots));
  for (jww::ExtendedPen& pen : doc.ColorsEx)
    pen.ScreenWidth = 1, pen.PrinterWidth = static_cast<std::int32_t>(std::lround(dots));
  for (jww::LineType& type : doc.LineTypes)
    type.PrinterPitch = static_cast<std::int32_t>(std::lround(type.Pitch * dots));
  for (jww::DoubleLineType& type : doc.DoubleLineTypes)
    type.PrinterPitch = static_cast<std::int32_t>(std::lround(type.Pitch * dots));
}

// The page and the SVG picture of each drawing's printed sheet, both rasterised by poppler
// at 100 dpi (the SVG through librsvg's PDF), compared in 8 x 6 cells of the
// sheet: the share of each one's ink within 3 pixels (0.76 mm) of the
// other's, in every cell with ink, is 90 % at least. The drawings differ
// from the examples only where the two outputs differ by design: texts at
// their own width (librsvg does not stretch texts to their length), pens
// as wide on paper as on the screen and the page's ink black; the frame of
// the sheet, which the page's edge cuts in half, is left out.
TEST_F(SetPdf, EachPageAgreesCellByCellWithTheSvgOfItsDrawing) {
  const fs::path plain = dir.path() / "plain";
  fs::create_directory(plain);
  std::vector<std::string> args{"--yes", "--pdf-only", "--pdf", Utf8(pdf), "--pdf-ink", "black"};
  for (Example& example : examples) {
    SetTextsAtTheirOwnWidth(example.Doc);
    PrintAsShown(example.Doc);
    for (jww::BlockDefinition& definition : example.Doc.BlockDefs) SetTextsAtTheirOwnWidth(definition);
    ASSERT_TRUE(jww::WriteJwwFile(example.Doc, plain / fs::u8path(example.Name), jww::kVersion700));
    args.push_back(Utf8(plain / fs::u8path(example.Name)));
  }
  ASSERT_EQ(RunCli(args, host), kWritten) << host.err;
  constexpr int kDpi = 100, kReach = 3;
  for (std::size_t i = 0; i < examples.size(); ++i) {
    SCOPED_TRACE(examples[i].Name);
    // The SVG picture of what the drawing's printed sheet shows, as the
    // page shows it.
    const fs::path svg = dir.path() / ("drawing" + std::to_string(i) + ".svg");
    jww::Document printed;
    std::size_t notFinite = 0;
    std::unique_ptr<jww::BlockWalk> walk;
    ASSERT_FALSE(index::ReadPrintedSheet(plain / fs::u8path(examples[i].Name), printed, notFinite, walk));
    test::WriteFileBytes(svg, render::RenderSvg(printed));
    ASSERT_EQ(Tool({"rsvg-convert", "-f", "pdf", "-o", Utf8(svg) + ".pdf", Utf8(svg)}).status, 0);
    const Picture page = Rasterise(pdf, static_cast<int>(i) + 2, kDpi, dir.path() / "page");
    const Picture picture = Rasterise(Utf8(svg) + ".pdf", 1, kDpi, dir.path() / "picture");
    ASSERT_GT(page.Width, 0);
    ASSERT_GT(picture.Width, 0);
    // The picture shows 2 % of the sheet's longer side around it.
    const jww::SheetSize paper = jww::SheetOfPaperCode(examples[i].Doc.Header.PaperSize);
    const int margin = static_cast<int>(std::lround(0.02 * std::max(paper.Width, paper.Height) / 25.4 * kDpi));
    EXPECT_NEAR(picture.Width - 2 * margin, page.Width, 2);
    const Agreement agreement = Compare(page, picture, margin, margin, 8, 6, kReach);
    EXPECT_GE(agreement.Worst, 0.9) << "cell " << agreement.Cell << ": " << agreement.InkA << " pixels of ink in the page, "
                                    << agreement.InkB << " in the picture";
    EXPECT_GE(agreement.InkedCells, 6);
  }
}

TEST_F(SetPdf, AnUnreadableDrawingGetsItsFrameAndAPageThatSaysWhy) {
  test::WriteFileBytes(dir.path() / "broken.jww", "JwwData. not a drawing");
  std::vector<std::string> args{"--yes", "--pdf-only", "--pdf", Utf8(pdf), Utf8(dir.path() / "broken.jww")};
  for (const Example& example : examples) args.push_back(Utf8(dir.path() / fs::u8path(example.Name)));
  EXPECT_EQ(RunCli(args, host), kFailed);
  EXPECT_NE(host.err.find("cannot read broken.jww"), std::string::npos) << host.err;
  EXPECT_EQ(Tool({"qpdf", "--check", Utf8(pdf)}).status, 0);
  const std::string page = WithoutBlanks(Tool({"pdftotext", "-f", "2", "-l", "2", Utf8(pdf), "-"}).out);
  EXPECT_NE(page.find("broken.jww:"), std::string::npos) << page;
  const std::string index = WithoutBlanks(Tool({"pdftotext", "-f", "1", "-l", "1", Utf8(pdf), "-"}).out);
  EXPECT_NE(index.find("broken.jww"), std::string::npos) << index;
  EXPECT_EQ(Tool({"pdfinfo", Utf8(pdf)}).out.find("Pages:           " + std::to_string(2 + examples.size())) ==
                std::string::npos,
            false);
}

TEST_F(SetPdf, RefusesToReplaceWhatTheRunKeeps) {
  const std::string drawing = Utf8(dir.path() / fs::u8path(examples[0].Name));
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string refused;
  } cases[] = {
      {"its backup", {"--pdf", Utf8(dir.path() / "INDEX.BAK")}, "INDEX.BAK"},
      {"the picture", {"--pdf", Utf8(dir.path() / "p.svg"), "--preview", Utf8(dir.path() / "p.svg")}, "p.svg"},
      {"a folder", {"--pdf", Utf8(dir.path())}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuietHost refused;
    std::vector<std::string> args = c.args;
    args.push_back("--yes");
    args.push_back(drawing);
    EXPECT_EQ(RunCli(args, refused), kFailed);
    EXPECT_NE(refused.err.find("cannot write"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find(c.refused), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(dir.path() / "INDEX.JWW"));
  }
  // A name typed as a drawing's is a usage error, before anything else.
  QuietHost usage;
  EXPECT_EQ(RunCli({"--pdf", drawing, drawing}, usage), kUsage);
  EXPECT_EQ(RunCli({"--pdf-only", drawing}, usage), kUsage);
}

}  // namespace
}  // namespace zorvik::cli
