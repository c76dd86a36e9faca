/*
 * Turns the command line's arguments into an Options value, and supplies the help and version
 * texts. ParseOptions walks the arguments once, finds each option in a table that says whether it
 * takes a value, and lets Apply check and store it. The small parsers report a bad value by
 * returning nothing, which Apply turns into a UsageError naming the option and what it expects.
 * Rules about options that exclude or need one another are checked after the walk, so the order in
 * which they were given does not matter there.
 */
#include "cli/Options.hpp"

#include <array>
#include <cstddef>

#include "jww/Versions.hpp"
#include "version.hpp"

namespace zorvik::cli {
namespace {

// The Japanese item texts below are written as UTF-8, the encoding of the
// command line; this build must keep them so.
static_assert(std::string_view("横") == "\xE6\xA8\xAA", "the source must be compiled with a UTF-8 execution charset");

// The position of a digit in the array is its value, so the order must stay.
constexpr std::array<std::string_view, 10> kFullWidthDigits = {"０", "１", "２", "３", "４",
                                                               "５", "６", "７", "８", "９"};

// Changes a to z only and leaves other bytes alone, so UTF-8 text passes through intact and the
// result does not depend on the locale.
std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}


// A whole number from ASCII digits only, within [low, high].
std::optional<int> ParseNumber(std::string_view text, int low, int high) {
  // Without this, an empty text would count as 0 and pass for a range that begins at 0 or lower.
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checking after each digit ends a long number before it can overflow: with high 20, "999"
    // stops at 99. This holds as long as high * 10 + 9 fits an int. Leading zeros are accepted, so
    // "007" reads as 7.
    if (value > high) return std::nullopt;
  }
  if (value < low) return std::nullopt;
  return value;
}

// "2.20 2.23 ... 7.00".
std::string VersionList() {
  std::string list;
  for (const std::int32_t version : jww::kVersions) list += (list.empty() ? "" : " ") + jww::VersionText(version);
  return list;
}

// Compares whole items byte for byte and returns the zero-based position of the first match.
template <std::size_t N>
std::optional<int> IndexOf(const std::array<std::string_view, N>& items, std::string_view value) {
  for (std::size_t i = 0; i < N; ++i)
    if (items[i] == value) return static_cast<int>(i);
  return std::nullopt;
}

enum class Takes { Flag, Value };

struct OptionSpec {
  std::string_view name;
  Takes takes;
};

// A new option needs an entry here and a branch in Apply: without the entry ParseOptions refuses
// it as unknown, and without the branch Apply ignores it silently. The Takes value decides whether
// the following argument is consumed.
constexpr std::array<OptionSpec, 20> kOptionSpecs = {{
    {"--name", Takes::Value},
    {"--paper", Takes::Value},
    {"--grid", Takes::Value},
    {"--label", Takes::Value},
    {"--text-type", Takes::Value},
    {"--format", Takes::Value},
    {"--background", Takes::Value},
    {"--yes", Takes::Flag},
    {"--open", Takes::Flag},
    {"--embed", Takes::Flag},
    {"--sheets", Takes::Flag},
    {"--preview", Takes::Value},
    {"--preview-only", Takes::Flag},
    {"--render", Takes::Flag},
    {"--pdf", Takes::Value},
    {"--pdf-only", Takes::Flag},
    {"--pdf-ink", Takes::Value},
    {"--help", Takes::Flag},
    {"--version", Takes::Flag},
    {"-h", Takes::Flag},
}};

// Never returns, which lets Apply dereference a parsed value right after its check. The expected
// text completes the sentence: "--label: 'left' is not above or below".
[[noreturn]] void BadValue(std::string_view option, std::string_view value, std::string_view expected) {
  throw UsageError(std::string(option) + ": '" + std::string(value) + "' is not " + std::string(expected));
}

// Stores one option, whose name ParseOptions has already found in kOptionSpecs; flags come with an
// empty value. An option given twice takes its last value, but a bad earlier value still raises
// the error.
void Apply(Options& options, std::string_view option, std::string_view value) {
  if (option == "--name") {
    options.Name = value;
  } else if (option == "--paper") {
    const auto paper = index::PaperNamed(value);
    if (!paper) BadValue(option, value, "a paper such as A4L, A4P, A4横 or A4縦 (A0 to A5, B0 to B6)");
    options.Paper = *paper;
  } else if (option == "--grid") {
    options.AutoGrid = AsciiUpper(value) == "AUTO";
    // Grid keeps whatever it held before, so "--grid 3x2 --grid auto" leaves 3x2 there with
    // AutoGrid set. A later columns x rows value clears AutoGrid again.
    if (options.AutoGrid) return;
    const auto grid = ParseGrid(value);
    if (!grid) BadValue(option, value, "auto or columns x rows such as 3x2, 1 to 20 each");
    options.Grid = *grid;
  } else if (option == "--label") {
    const auto label = ParseLabel(value);
    if (!label) BadValue(option, value, "above or below");
    options.Label = *label;
  } else if (option == "--text-type") {
    const auto type = ParseTextType(value);
    if (!type) BadValue(option, value, "a text type from 1 to 10");
    options.TextType = *type;
  } else if (option == "--format") {
    const auto format = ParseFormat(value);
    if (!format) BadValue(option, value, "one of " + VersionList());
    options.Format = *format;
  } else if (option == "--background") {
    const auto scheme = ParseBackground(value);
    if (!scheme) BadValue(option, value, "white, black or green");
    options.Background = *scheme;
  } else if (option == "--yes") {
    options.Yes = true;
  } else if (option == "--open") {
    options.Open = true;
  } else if (option == "--embed") {
    options.Embed = true;
  } else if (option == "--sheets") {
    options.Sheets = true;
  } else if (option == "--preview") {
    // A slip of the keys must not put a picture over a drawing.
    if (value.empty() || IsJwwName(value)) BadValue(option, value, "a picture file such as index.svg");
    options.Preview = value;
  } else if (option == "--preview-only") {
    options.PreviewOnly = true;
  } else if (option == "--render") {
    options.Render = true;
  } else if (option == "--pdf") {
    // An empty name is refused here because ParseOptions later takes an empty Pdf to mean that
    // --pdf was not given. The .jww test keeps a drawing from being named as the output, as for
    // --preview.
    if (value.empty() || IsJwwName(value)) BadValue(option, value, "a PDF file such as set.pdf");
    options.Pdf = value;
  } else if (option == "--pdf-only") {
    options.PdfOnly = true;
  } else if (option == "--pdf-ink") {
    const std::string upper = AsciiUpper(value);
    if (upper != "BLACK" && upper != "PRINTER") BadValue(option, value, "black or printer");
    // Assigned both ways, so a later "--pdf-ink printer" undoes an earlier "black".
    options.PdfBlack = upper == "BLACK";
  } else if (option == "--help" || option == "-h") {
    options.Help = true;
  } else if (option == "--version") {
    options.Version = true;
  }
}

}  // namespace

std::optional<index::Grid> ParseGrid(std::string_view value) {
  // Splits at the first x of either case: "3x2" gives 3 columns and 2 rows. A second x stays in
  // the rows' text, so "3x2x1" fails there as not a number, and "3x" fails because the rows are
  // empty.
  const std::size_t x = value.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  const auto columns = ParseNumber(value.substr(0, x), 1, index::kMaxGridSide);
  const auto rows = ParseNumber(value.substr(x + 1), 1, index::kMaxGridSide);
  if (!columns || !rows) return std::nullopt;
  return index::Grid{*columns, *rows};
}

std::optional<index::LabelPosition> ParseLabel(std::string_view value) {
  // The English words match in either case, while the Japanese items must match exactly.
  const std::string upper = AsciiUpper(value);
  if (upper == "ABOVE" || value == "上") return index::LabelPosition::Above;
  if (upper == "BELOW" || value == "下") return index::LabelPosition::Below;
  return std::nullopt;
}

// Takes a plain ASCII number or the window's item text, so "3", "文字種3" and "文字種３" all give 3. A
// full-width digit counts only after the prefix, and only a single one: "文字種０" and "文字種１０" fall
// through to ParseNumber, which refuses them because they are not ASCII digits.
std::optional<index::TextTypeNumber> ParseTextType(std::string_view value) {
  constexpr std::string_view kPrefix = "文字種";
  if (value.starts_with(kPrefix)) {
    value.remove_prefix(kPrefix.size());
    // The window writes 1 to 9 as full-width digits.
    if (const auto digit = IndexOf(kFullWidthDigits, value); digit && *digit >= 1) return index::TextTypeNumber(*digit);
  }
  if (const auto number = ParseNumber(value, 1, index::TextTypeNumber::kLast)) return index::TextTypeNumber(*number);
  return std::nullopt;
}

std::optional<std::int32_t> ParseFormat(std::string_view value) { return jww::VersionOfText(value); }

std::optional<index::Background> ParseBackground(std::string_view value) {
  // As in ParseLabel, letter case matters for neither English word nor result; the Japanese names
  // are compared as given.
  const std::string upper = AsciiUpper(value);
  if (upper == "WHITE" || value == "白色") return index::Background::White;
  if (upper == "BLACK" || value == "黒色") return index::Background::Black;
  if (upper == "GREEN" || value == "深緑") return index::Background::DarkGreen;
  return std::nullopt;
}

// Raises UsageError at the first faulty argument in the order given. Whether the drawings exist,
// or end in .jww, is left to ResolveDrawings.
Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // An empty argument and a lone "-" count as drawings too. After "--" everything does, which is
    // how a file whose name begins with a hyphen can be given.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      options.Drawings.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    // Only the first equals sign separates, so "--name=a=b" gives the value "a=b". Without one,
    // equals is npos and substr returns the whole argument.
    const std::string_view option = arg.substr(0, equals);
    const OptionSpec* known = nullptr;
    for (const auto& candidate : kOptionSpecs)
      if (candidate.name == option) known = &candidate;
    if (!known) throw UsageError("unknown option '" + std::string(option) + "'");
    if (known->takes == Takes::Flag) {
      // Even an empty value is refused for a flag, as in "--yes=".
      if (equals != std::string_view::npos) throw UsageError(std::string(option) + " takes no value");
      Apply(options, option, {});
    } else if (equals != std::string_view::npos) {
      Apply(options, option, arg.substr(equals + 1));
    } else {
      if (i + 1 >= args.size()) throw UsageError(std::string(option) + " needs a value");
      // The next argument is taken as the value whatever it looks like: "--name --yes" stores
      // "--yes" as the name and does not set the flag. Advancing i keeps the loop from reading it
      // again.
      Apply(options, option, args[++i]);
    }
  }
  // Help and version skip the combination rules below, so "--help --preview-only" is accepted.
  // Unknown options and bad values have already been raised by the loop.
  if (options.Help || options.Version) return options;
  if (options.Render) {
    if (!options.Preview.empty() || options.PreviewOnly || options.Embed || !options.Pdf.empty() || options.PdfOnly)
      throw UsageError(
          "--render draws a drawing as it is; --preview, --preview-only, --embed and --pdf belong to index drawings");
    // The picture file has no option of its own: it arrives as the second entry of Drawings, so
    // its position matters and exactly two entries are needed.
    if (options.Drawings.size() != 2) throw UsageError("--render needs a drawing and a picture file: DRAWING.jww FILE.svg");
    if (IsJwwName(options.Drawings[1])) BadValue("--render", options.Drawings[1], "a picture file such as plan.svg");
  } else if (options.PreviewOnly && options.Preview.empty()) {
    throw UsageError("--preview-only needs --preview FILE.svg");
  } else if (options.PdfOnly && options.Pdf.empty()) {
    throw UsageError("--pdf-only needs --pdf FILE.pdf");
  } else if (options.PdfOnly && !options.Preview.empty() && !options.PreviewOnly) {
    // "--pdf-only --pdf a.pdf --preview b.svg" ends here; adding --preview-only makes the same
    // line valid, and both files are then asked for without the index drawing.
    throw UsageError("--pdf-only writes no index drawing, so its --preview needs --preview-only");
  }
  return options;
}

// Looks at the last four bytes in either case, so "plan.JWW" passes, and so does a bare ".jww".
// The length test comes first because the subtraction would wrap around for shorter text.
bool IsJwwName(std::string_view path) {
  return path.size() >= 4 && AsciiUpper(path.substr(path.size() - 4)) == ".JWW";
}

std::string UsageText() {
  // The list of versions fills the column from "JWW format: " on.
  const std::string versions = VersionList();
  // The text is written by hand and nothing ties it to kOptionSpecs or the parsers, apart from the
  // version list and the default version. A changed option, default or limit must be changed here
  // as well; the grid's "1 to 20", for one, is also spelled out in Apply's message, while
  // ParseGrid checks against kMaxGridSide.
  return "Usage: zorvik-cli [options] DRAWING...\n"
         "       zorvik-cli --render DRAWING.jww FILE.svg\n"
         "Makes an index drawing: a JWW drawing that shows every DRAWING in a cell of\n"
         "its own, labelled with its file name. All drawings must lie in one folder;\n"
         "the index drawing is written there as NAME.JWW.\n"
         "\n"
         "Options:\n"
         "  --name NAME          index drawing name without extension (default INDEX);\n"
         "                       NAME.jww is taken as NAME\n"
         "  --paper PAPER        A0L, A0P ... B6L, B6P (L landscape, P portrait), or the\n"
         "                       window's items A0横 ... B6縦 (default A0L)\n"
         "  --grid auto|CxR      columns x rows, 1 to 20 each; auto (the default) chooses\n"
         "                       the grid in which the drawings come out largest on\n"
         "                       the paper (one drawing: 1x1)\n"
         "  --label above|below  file-name label above (上) or below (下) its cell\n"
         "                       (default above)\n"
         "  --text-type N        text type of the labels, 1 to 10 (文字種N) (default 1)\n"
         "  --format VERSION     JWW format: " + versions + "\n" +
         "                       (default " + jww::VersionText(jww::kVersion700) + ")\n"
         "  --background SCHEME  colour scheme: white, black or green (白色, 黒色, 深緑)\n"
         "                       (default white)\n"
         "  --yes                replace an existing index drawing without asking; the\n"
         "                       old one is kept as NAME.BAK\n"
         "  --open               open the written drawing with the program associated\n"
         "                       with .jww files; a drawing written but not opened\n"
         "                       fails the run\n"
         "  --embed              put each drawing itself into its cell (as a block), so\n"
         "                       the index shows the drawings without an image plug-in;\n"
         "                       a drawing that cannot be read or embedded safely (blocks\n"
         "                       that insert themselves, nest or expand too far) keeps\n"
         "                       its image reference\n"
         "  --sheets             put the drawings beyond the grid's cells on further\n"
         "                       sheets NAME-2.JWW, NAME-3.JWW ... with the same settings\n"
         "                       (each kept as its own .BAK when replaced)\n"
         "  --preview FILE.svg   also write an SVG picture of the index drawing (of\n"
         "                       sheet k in FILE-k.svg), each cell showing its drawing,\n"
         "                       embedded or not (as the window's preview does), over\n"
         "                       a light guide of the cells that the index does not hold\n"
         "  --preview-only       write the picture of --preview but not the index\n"
         "                       drawing\n"
         "  --pdf FILE.pdf       also write the drawing set as one PDF: the index sheets\n"
         "                       first (every cell's drawing in it, each cell a link),\n"
         "                       then every drawing of the cells on a page of its own at\n"
         "                       its own paper, as it prints (vectors, real Japanese\n"
         "                       text, the pens' printer colours and widths), with a\n"
         "                       bookmark and page label per page; replaces FILE.pdf\n"
         "  --pdf-only           write the PDF of --pdf but not the index drawing\n"
         "  --pdf-ink black      print every pen of the drawings black (default: printer,\n"
         "                       the drawing's own printer colours)\n"
         "  --render             write an SVG picture of any JWW drawing, nothing else\n"
         "  --help               show this help and exit\n"
         "  --version            show the version and exit\n"
         "\n"
         "Arguments not ending in .jww are skipped with a warning. Drawings beyond the\n"
         "grid's cells are left out with a warning, unless --sheets is given. Sheets\n"
         "of an earlier run beyond the last one written are left as they were, and\n"
         "said so.\n"
         "Exit status: 0 written, 1 failure (with --embed also: written, but some cells\n"
         "kept their image reference; with --pdf: written, but some drawings could not\n"
         "be read, their pages say why), 2 usage error.\n";
}

// This is the tool's own version; jww::VersionText, used in the help, words that of a JWW format.
// The line end is included, as in UsageText.
std::string VersionText() { return std::string("zorvik-cli ") + kVersion + "\n"; }

}  // namespace zorvik::cli
