/*
 * Turns lists of command line arguments into Options values and checks both what is accepted and
 * what is refused. An accepted list is compared field by field with a default Options changed by a
 * small function, so a field the case leaves out must keep its default. A refused list must end in
 * a UsageError whose text holds a given piece. The text type and file name helpers are also called
 * directly. Drawing names are plain text here, and no such files are created.
 */
#include "cli/Options.hpp"

#include <gtest/gtest.h>

namespace zorvik::cli {
namespace {

using Args = std::vector<std::string>;

struct ParseCase {
  const char* name;
  // The program's own name is not in the list: the first string is already an option or a drawing.
  Args args;
  Options expected;
};

// The parameter is a plain function pointer, to which a lambda converts only if it captures
// nothing, so each case writes out its values.
Options With(void (*change)(Options&)) {
  Options o;
  change(o);
  return o;
}

TEST(Options, ParsesToTheIndexDrawingsSettings) {
  const ParseCase cases[] = {
      {"defaults", {"a.jww"}, With([](Options& o) { o.Drawings = {"a.jww"}; })},
      {"every option, separate values",
       {"--name", "PLAN", "--paper", "B3P", "--grid", "4x3", "--label", "below", "--text-type", "10", "--format",
        "2.20", "--background", "green", "--yes", "--open", "a.jww"},
       With([](Options& o) {
         o.Name = "PLAN";
         // Papers are expected by number: B3P is 19, and further down a4l is 8 and B6縦 is 25.
         // Renumbering the papers breaks these cases.
         o.Paper = index::PaperAt(19);
         o.Grid = {4, 3};
         // A grid given in numbers switches off the automatic choice, which is on by default.
         o.AutoGrid = false;
         o.Label = index::LabelPosition::Below;
         o.TextType = index::TextTypeNumber(10);
         // The format is kept as a whole number without the point: 2.20 becomes 220 and 6.00
         // becomes 600.
         o.Format = 220;
         o.Background = index::Background::DarkGreen;
         o.Yes = o.Open = true;
         o.Drawings = {"a.jww"};
       })},
      {"values after =, options after drawings",
       {"a.jww", "--grid=20X20", "b.jww", "--format=6.00", "--paper=a4l"}, With([](Options& o) {
         // A capital X separates the numbers too. 20 columns is the most accepted, as 21x1 is
         // refused below.
         o.Grid = {20, 20};
         o.AutoGrid = false;
         o.Format = 600;
         o.Paper = index::PaperAt(8);
         o.Drawings = {"a.jww", "b.jww"};
       })},
      {"Japanese items",
       {"--paper", "B6縦", "--label", "下", "--text-type", "文字種３", "--background", "黒色", "x.jww"},
       With([](Options& o) {
         o.Paper = index::PaperAt(25);
         o.Label = index::LabelPosition::Below;
         // The full-width digit ３ counts as 3.
         o.TextType = index::TextTypeNumber(3);
         o.Background = index::Background::Black;
         o.Drawings = {"x.jww"};
       })},
      {"the last of a repeated option wins", {"--grid", "2x2", "--grid", "3x1"}, With([](Options& o) {
         o.Grid = {3, 1};
         o.AutoGrid = false;
       })},
      {"the grid chosen, in any letter case, and further sheets", {"--grid", "2x2", "--grid=Auto", "--sheets"},
       With([](Options& o) {
         // The later auto brings back only the automatic choice; the 2x2 given before it stays in
         // Grid.
         o.Grid = {2, 2};
         o.Sheets = true;
       })},
      {"-- ends the options", {"--", "--yes", "-a.jww"}, With([](Options& o) { o.Drawings = {"--yes", "-a.jww"}; })},
      {"a lone dash and an empty name", {"-", "--name="}, With([](Options& o) {
         // Nothing after = is still a value, whereas a bare --name at the end is refused below.
         // The lone dash is taken as a drawing.
         o.Name = "";
         o.Drawings = {"-"};
       })},
      {"help and version", {"--help", "--version"}, With([](Options& o) { o.Help = o.Version = true; })},
      {"a preview only", {"--preview-only", "--preview=plan.svg"}, With([](Options& o) {
         // --preview-only stands before --preview here, so whether a picture was named can be
         // judged only once all arguments are read. No drawing is given either, and parsing
         // accepts that.
         o.Preview = "plan.svg";
         o.PreviewOnly = true;
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Options o = ParseOptions(c.args);
    const Options& e = c.expected;
    // Comparing the fields singly makes a failure name the field. A new field of Options needs its
    // own line here, or its parsing goes unchecked.
    EXPECT_EQ(o.Name, e.Name);
    EXPECT_EQ(o.Paper, e.Paper);
    EXPECT_EQ(o.Grid, e.Grid);
    EXPECT_EQ(o.AutoGrid, e.AutoGrid);
    EXPECT_EQ(o.Sheets, e.Sheets);
    EXPECT_EQ(o.Label, e.Label);
    EXPECT_EQ(o.TextType, e.TextType);
    EXPECT_EQ(o.Format, e.Format);
    EXPECT_EQ(o.Background, e.Background);
    EXPECT_EQ(o.Yes, e.Yes);
    EXPECT_EQ(o.Open, e.Open);
    EXPECT_EQ(o.Help, e.Help);
    EXPECT_EQ(o.Version, e.Version);
    EXPECT_EQ(o.Preview, e.Preview);
    EXPECT_EQ(o.PreviewOnly, e.PreviewOnly);
    EXPECT_EQ(o.Drawings, e.Drawings);
  }
}

TEST(Options, RefusesWhatItCannotUseNamingTheOption) {
  const struct {
    Args args;
    // A piece of the error text, not all of it. The row with 99999999999 gives just the option:
    // that number does not fit 32 bits and must be refused, not wrapped round to a small one.
    const char* message;
  } cases[] = {
      {{"--grid", "0x1"}, "--grid: '0x1'"},
      {{"--grid", "21x1"}, "--grid: '21x1'"},
      {{"--grid", "2x"}, "--grid: '2x'"},
      {{"--grid", "2x3x4"}, "--grid: '2x3x4'"},
      {{"--grid", "+2x3"}, "--grid: '+2x3'"},
      {{"--grid", "99999999999x1"}, "--grid"},
      {{"--grid", "automatic"}, "--grid: 'automatic' is not auto or columns x rows"},
      {{"--sheets=yes"}, "--sheets takes no value"},
      {{"--paper", "A6L"}, "--paper: 'A6L'"},
      {{"--paper", "A4"}, "--paper: 'A4'"},
      {{"--paper", "A4LL"}, "--paper: 'A4LL'"},
      {{"--format", "7"}, "--format: '7'"},
      {{"--format", "7.0"}, "--format: '7.0'"},
      {{"--background", "red"}, "--background: 'red'"},
      {{"--text-type", "0"}, "--text-type: '0'"},
      {{"--text-type", "11"}, "--text-type: '11'"},
      {{"--text-type", "文字種０"}, "--text-type"},
      {{"--label", "left"}, "--label: 'left'"},
      {{"--name"}, "--name needs a value"},
      {{"--yes=no"}, "--yes takes no value"},
      {{"--colour", "red"}, "unknown option '--colour'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--preview-only", "a.jww"}, "--preview-only needs --preview FILE.svg"},
      {{"--preview", "INDEX.JWW"}, "--preview: 'INDEX.JWW' is not a picture file"},
      {{"--preview="}, "--preview: '' is not a picture file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      ParseOptions(c.args);
      // Reached only if ParseOptions returns. The failure is recorded and the next case still
      // runs; an exception of another type would end the test.
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(Options, TextTypesInBothSpellings) {
  // The first nine items end in a full-width digit, the tenth in an ordinary 10. Item i stands for
  // number i + 1.
  const char* items[] = {"文字種１", "文字種２", "文字種３", "文字種４", "文字種５",
                         "文字種６", "文字種７", "文字種８", "文字種９", "文字種10"};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(ParseTextType(items[i]), index::TextTypeNumber(i + 1)) << items[i];
    EXPECT_EQ(ParseTextType(std::to_string(i + 1)), index::TextTypeNumber(i + 1));
  }
}

TEST(Options, JwwNamesInAnyLetterCase) {
  EXPECT_TRUE(IsJwwName("a.jww"));
  EXPECT_TRUE(IsJwwName("dir/B.JwW"));
  EXPECT_FALSE(IsJwwName("a.jww.bak"));
  // The ending must include its dot, so a file simply called jww does not count.
  EXPECT_FALSE(IsJwwName("jww"));
  EXPECT_FALSE(IsJwwName("a.jw"));
}

}  // namespace
}  // namespace zorvik::cli
