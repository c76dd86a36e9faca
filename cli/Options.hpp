// The command line of zorvik-cli.
//
// Arguments arrive as UTF-8 on every system (on Windows the program converts
// its UTF-16 command line first). Each option is turned into the value the
// index drawing's settings hold: the paper of the paper list, the label's
// position, the text type 1 to 10, the
// format version (700 for "7.00") and the colour scheme. Option values are
// accepted in English and as the window's Japanese items.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "index/IndexSettings.hpp"

namespace zorvik::cli {

// A command line the tool cannot act on; exit status 2. The message is UTF-8.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Options {
  std::string Name = "INDEX";  // UTF-8, as given
  index::Paper Paper = index::Papers().front();
  index::Grid Grid;      // as given by --grid CxR
  bool AutoGrid = true;  // the grid chosen for the drawings (--grid auto, or no --grid)
  bool Sheets = false;   // further sheets for the drawings beyond the cells
  index::LabelPosition Label = index::LabelPosition::Above;
  index::TextTypeNumber TextType;
  std::int32_t Format = jww::kVersion700;
  index::Background Background = index::Background::White;
  bool Yes = false;
  bool Open = false;
  bool Embed = false;  // the drawings themselves in the cells, not image references
  bool Help = false;
  bool Version = false;
  std::string Preview;       // --preview: the picture's path, UTF-8; empty for none
  bool PreviewOnly = false;  // the picture without the index drawing
  bool Render = false;       // --render DRAWING FILE.svg: the two are the first two of Drawings
  std::string Pdf;           // --pdf: the set's PDF, UTF-8; empty for none
  bool PdfOnly = false;      // the PDF without the index drawing
  bool PdfBlack = false;     // --pdf-ink black: every pen of the drawings black
  std::vector<std::string> Drawings;  // UTF-8, in the order given
};

// Reads the arguments after the program name. Options and drawings may be
// mixed; "--" ends the options. Values follow as the next argument or after
// "=" ("--grid 2x3", "--grid=2x3"); a repeated option takes its last value.
// Raises UsageError naming the option at fault, for --preview-only without
// --preview, for a picture or PDF path that names a JWW drawing, for
// --pdf-only without --pdf, and for --render without exactly a drawing and a
// picture, or together with --preview, --preview-only, --embed or --pdf.
Options ParseOptions(const std::vector<std::string>& args);

// The value parsers behind the options; nothing for a value they refuse.
// Papers are read by index::PaperNamed ("A4L", "a4p", "A4横", "A4縦").
std::optional<index::Grid> ParseGrid(std::string_view value);  // "3x2": {3, 2}
std::optional<index::LabelPosition> ParseLabel(std::string_view value);  // above, below, 上, 下
std::optional<index::TextTypeNumber> ParseTextType(std::string_view value);  // "1" ... "10", "文字種１" ... "文字種10"
std::optional<std::int32_t> ParseFormat(std::string_view value);  // "2.20" ... "7.00"
std::optional<index::Background> ParseBackground(std::string_view value);  // white, black, green, 白色, 黒色, 深緑

// True for an argument that names a JWW drawing: it ends in ".jww", in any
// letter case.
bool IsJwwName(std::string_view path);

std::string UsageText();
std::string VersionText();

}  // namespace zorvik::cli
