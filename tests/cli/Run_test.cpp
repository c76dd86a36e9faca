// Whole runs of the tool in-process, each compared with what the window
// writes when a user makes the same choices in it.
#include "cli/Run.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#endif
#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "app/MainWindow.hpp"
#include "cli/Picture.hpp"
#include "support/Documents.hpp"
#include "support/JwwReader.hpp"
#include "support/TempDir.hpp"
#include "support/Xml.hpp"
#include "sys/Files.hpp"
#include "text/Encoding.hpp"
#include "ui/memory/MemoryPlatform.hpp"

namespace zorvik::cli {
namespace {
namespace fs = std::filesystem;

using Args = std::vector<std::string>;

// A host scripted by the test: it collects both output streams, answers questions from lines and
// reports every opening as openFailure says. It does not override ErrorIsTerminal, so Host's own
// answer holds for that one. With nothing set it is not interactive, and openings succeed.
class FakeHost : public Host {
 public:
  void Out(std::string_view text) override { out += text; }
  void Err(std::string_view text) override { err += text; }
  bool Interactive() override { return interactive; }
  std::optional<std::string> ReadLine() override {
    // An empty queue reads as the end of input, not as an empty answer. The two are different
    // cases for the tool's question: a queued "" is a bare Enter, no queued line at all is a
    // closed stdin.
    if (lines.empty()) return std::nullopt;
    std::string line = lines.front();
    lines.pop_front();
    return line;
  }
  std::optional<sys::OpenFailure> OpenWithAssociatedProgram(const std::filesystem::path& path) override {
    // The path is recorded before the result is decided, so a test sees the attempt even when
    // openFailure makes it fail.
    opened.push_back(path);
    return openFailure;
  }

  std::string out, err;
  bool interactive = false;
  // Answers in the order they are asked for; ReadLine takes from the front, so a line is used
  // once.
  std::deque<std::string> lines;
  std::vector<std::filesystem::path> opened;
  // Empty means the program opened the file; a value is handed to the tool as the reason it did
  // not.
  std::optional<sys::OpenFailure> openFailure;
};

// The command line is UTF-8 on every platform here. u8string() gives char8_t, which does not
// convert to std::string, so the bytes are copied over as they are.
std::string Utf8(const fs::path& path) {
  const std::u8string u8 = path.u8string();
  return std::string(reinterpret_cast<const char*>(u8.data()), u8.size());
}

// The inverse of Utf8. A path made straight from a std::string would be read in the platform's
// narrow encoding, which on Windows is a code page, and the Japanese names of the cases below
// would come out as other names.
fs::path FromUtf8(const std::string& utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// Small stand-ins for drawings: the index drawing names them, never reads them.
void MakeDrawings(const fs::path& folder, const std::vector<std::string>& names) {
  // The contents carry the name, so two drawings never hold the same bytes and a test can tell
  // that a drawing still holds its own. They are no JWW data: a run that does read them, as for a
  // preview, reports a drawing that cannot be read.
  for (const auto& name : names) test::WriteFileBytes(folder / FromUtf8(name), "drawing " + name);
}

// The names directly in the folder, subfolders among them but not what those hold. Tests compare
// this list with a literal one to show that a run left no extra file behind, temporary ones
// included.
std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(Utf8(entry.path().filename()));
  // directory_iterator promises no order. Sorting is by byte, so expected lists put capitals
  // before small letters: INDEX.JWW comes before a.jww, and "%temp%g.jww" before "^@BMk.jww".
  std::sort(names.begin(), names.end());
  return names;
}

// The window's choices, as the user sees them: item texts (UTF-8) of the
// drop-down lists and the background buttons.
struct WindowChoices {
  // These must be what the tool takes when an option is left out, since the cases with few options
  // rely on them for the rest. The texts have to match the list items exactly: single digits are
  // full-width and two-digit numbers are ASCII, as in "１" against "20" or "文字種５" against "文字種10".
  std::string version = "7.00", paper = "A0横", columns = "１", rows = "１", label = "上", textType = "文字種１",
              background = "白色";
};

// Selects the item by its text rather than by a fixed index, so a reordered list does not silently
// change what is chosen. The items are Shift-JIS, hence the conversion before comparing.
void Choose(ui::ComboBox& box, const std::string& utf8) {
  const std::string item = text::Utf8ToSjis(utf8).value();
  for (int i = 0; i < box.Count(); ++i)
    if (box.Item(i) == item) return box.SetItemIndex(i);
  // FAIL returns from this helper only. ThroughTheWindow goes on with the old selection, so a
  // wrong item text shows up as this message first and usually as differing files after it.
  FAIL() << box.Name() << " has no item " << utf8;
}

// What the window writes when a user, starting it afresh, adds the drawings
// through the file dialog, makes the choices and presses the button.
std::string ThroughTheWindow(const test::TempDir& dir, const std::string& name, const std::vector<std::string>& drawings,
                             const WindowChoices& c) {
  // A new platform and window for each call, so that no choice of an earlier case carries over
  // into the next.
  ui::memory::MemoryPlatform platform;
  platform.SetProgramPath(dir.folder() + "zorvik.exe");
  app::MainWindow form(platform);
  form.Shown();
  std::vector<std::filesystem::path> paths;
  for (const auto& d : drawings) paths.push_back(dir.path() / sys::PathFromUtf8(d));
  // The dialog's result is set up before the click, because the click on addButton runs the dialog
  // and takes the paths at once.
  platform.ChooseFiles(paths);
  using namespace ui::memory;
  platform.Find<MemoryButton>("addButton")->Click();
  platform.Find<MemoryEdit>("nameEdit")->SetText(text::Utf8ToSjis(name).value());
  Choose(*platform.Find<MemoryComboBox>("formatList"), c.version);
  Choose(*platform.Find<MemoryComboBox>("paperList"), c.paper);
  Choose(*platform.Find<MemoryComboBox>("columnsList"), c.columns);
  Choose(*platform.Find<MemoryComboBox>("rowsList"), c.rows);
  Choose(*platform.Find<MemoryComboBox>("labelPositionList"), c.label);
  Choose(*platform.Find<MemoryComboBox>("textTypeList"), c.textType);
  auto* radio = platform.Find<MemoryRadioGroup>("backgroundGroup");
  const auto& items = radio->Items();
  // The radio group is set by index, which here is the distance from the first item to the one
  // with the wanted text.
  const auto at = std::find(items.begin(), items.end(), text::Utf8ToSjis(c.background).value());
  radio->SetItemIndex(static_cast<int>(at - items.begin()));
  // Leaving out the drawings beyond the cells, as zorvik-cli does with its
  // warning.
  platform.ChooseNextAnswer(1);
  // The click does the whole job before it returns: by then the file is written, and any question
  // was answered by the 1 set just before.
  platform.Find<MemoryButton>("generateButton")->Click();
  EXPECT_TRUE(platform.Errors().empty());
  // The window opens the drawing it has written by itself. The tool does so only with --open,
  // which is why the caller expects host.opened to be empty for the same choices.
  EXPECT_EQ(platform.ShellOpens().size(), 1u);
  return test::ReadFileBytes(dir.path() / FromUtf8(name + ".JWW"));
}

// Each case runs the tool and the window on equal drawings in two different folders and compares
// the two index drawings byte for byte. That can only hold while neither the folder's path nor
// anything else that differs between the two runs gets into the file. A new option belongs here
// with its counterpart in WindowChoices.
TEST(RunCli, WritesWhatTheWindowWritesForTheSameChoices) {
  const struct {
    const char* name;
    Args options;
    std::vector<std::string> drawings;
    std::string indexName;
    WindowChoices window;
  } cases[] = {
      {"defaults", {}, {"a.jww"}, "INDEX", {}},
      {"the typical run",
       {"--paper", "A4L", "--grid", "2x2", "--label", "above", "--text-type", "1", "--format", "7.00",
        "--background", "white"},
       {"a.jww", "bb.jww", "c.jww"},
       "INDEX",
       {"7.00", "A4横", "２", "２", "上", "文字種１", "白色"}},
      {"every choice changed, Japanese names",
       {"--name", "一覧", "--paper", "B3P", "--grid", "3x2", "--label", "below", "--text-type", "10", "--format",
        "2.20", "--background", "black"},
       {"平面図.jww", "表.JWW", "detail.jww"},
       "一覧",
       {"2.20", "B3縦", "３", "２", "下", "文字種10", "黒色"}},
      {"Japanese option values",
       {"--paper", "A1縦", "--label", "下", "--text-type", "文字種５", "--background", "深緑", "--format", "4.20",
        "--grid", "20x1"},
       {"a.jww", "b.jww"},
       "INDEX",
       {"4.20", "A1縦", "20", "１", "下", "文字種５", "深緑"}},
      {"more drawings than cells", {"--grid", "1x2", "--format", "6.00"}, {"a.jww", "b.jww", "c.jww"}, "INDEX",
       {"6.00", "A0横", "１", "２"}},
      {"format 3.51", {"--format", "3.51", "--paper", "b6l"}, {"a.jww"}, "INDEX", {"3.51", "B6横"}},
      {"format 3.00", {"--format", "3.00", "--paper", "A5P"}, {"a.jww"}, "INDEX", {"3.00", "A5縦"}},
      {"format 2.30", {"--format=2.30"}, {"a.jww"}, "INDEX", {"2.30"}},
      {"format 2.25", {"--format=2.25"}, {"a.jww"}, "INDEX", {"2.25"}},
      {"format 2.23", {"--format=2.23", "--text-type=7"}, {"a.jww"}, "INDEX",
       {"2.23", "A0横", "１", "１", "上", "文字種７"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir cliDir, windowDir;
    MakeDrawings(cliDir.path(), c.drawings);
    MakeDrawings(windowDir.path(), c.drawings);
    Args args = c.options;
    for (const auto& d : c.drawings) args.push_back(Utf8(cliDir.path() / FromUtf8(d)));
    FakeHost host;
    ASSERT_EQ(RunCli(args, host), kWritten) << host.err;
    const fs::path written = cliDir.path() / FromUtf8(c.indexName + ".JWW");
    // folder() ends in a separator and is Shift-JIS, while the tool prints UTF-8, so it is
    // converted before the name is added. The printed path is the whole of stdout.
    EXPECT_EQ(host.out, text::SjisToUtf8(cliDir.folder()) + c.indexName + ".JWW\n");
    EXPECT_TRUE(host.opened.empty());
    const std::string bytes = test::ReadFileBytes(written);
    ASSERT_FALSE(bytes.empty());
    // Compared inside EXPECT_TRUE so that a difference does not print two binary files into the
    // log, as EXPECT_EQ would.
    EXPECT_TRUE(bytes == ThroughTheWindow(windowDir, c.indexName, c.drawings, c.window)) << "files differ";
  }
}

TEST(RunCli, TheTypicalRunHoldsTheDrawingsByName) {
  test::TempDir dir;
  MakeDrawings(dir.path(), {"平面図.jww", "b.jww"});
  FakeHost host;
  ASSERT_EQ(RunCli({"--paper", "A4L", "--grid", "2x2", Utf8(dir.path() / FromUtf8("平面図.jww")),
                    Utf8(dir.path() / "b.jww")},
                   host),
            kWritten)
      << host.err;
  const test::ReadDrawing drawing = test::ReadJww(test::ReadFileBytes(dir.path() / "INDEX.JWW"));
  // A used cell holds two entities, label then image reference, so drawing k is at 2k and 2k + 1.
  // Two drawings give four; the two empty cells of the 2x2 grid add nothing.
  ASSERT_EQ(drawing.entities.size(), 4u);
  // The bytes are 平面図 in Shift-JIS, the encoding of texts in the file, although the name was given
  // to the tool in UTF-8.
  EXPECT_EQ(std::get<jww::Text>(drawing.entities[0].record).Text, "\x95\xBD\x96\xCA\x90\x7D.jww");
  // The number at the end matches the width of the cell's image area: A4 landscape is 297 wide,
  // two columns make 148.5 each, and 2 at either side leaves 144.5.
  EXPECT_EQ(std::get<jww::Text>(drawing.entities[1].record).Text, "^@BM\x95\xBD\x96\xCA\x90\x7D.jww,144.5");
  EXPECT_EQ(std::get<jww::Text>(drawing.entities[3].record).Text, "^@BMb.jww,144.5");
}

// Runs the tool on drawings a.jww and b.jww in a fresh folder, after
// prepare; extra arguments go first.
struct Outcome {
  // What RunCli returned: kWritten, kFailed or kUsage. The folder's TempDir ends with RunIn, so
  // all that a test looks at afterwards is copied into this struct.
  int status;
  std::string out, err;
  std::vector<std::string> files;  // the folder afterwards
  // Empty when there is no regular file of that name, so a folder called INDEX.JWW reads as empty
  // too.
  std::string index, backup;       // contents of INDEX.JWW and INDEX.BAK
  std::vector<std::filesystem::path> opened;
};

// Both a.jww and b.jww are made on every call; the drawings parameter only says which names go on
// the command line. It may name files that prepare makes, or files that do not exist, as
// "gone.jww" does.
Outcome RunIn(Args extra, const std::function<void(const fs::path&, FakeHost&)>& prepare = {},
            std::vector<std::string> drawings = {"a.jww", "b.jww"}) {
  test::TempDir dir;
  MakeDrawings(dir.path(), {"a.jww", "b.jww"});
  FakeHost host;
  // Runs after the drawings are made and before RunCli, so prepare may remove or replace a.jww as
  // well as set up the host. The default {} is an empty std::function, which tests false.
  if (prepare) prepare(dir.path(), host);
  for (const auto& d : drawings) extra.push_back(Utf8(dir.path() / FromUtf8(d)));
  Outcome o;
  o.status = RunCli(extra, host);
  o.out = host.out;
  o.err = host.err;
  o.files = Files(dir.path());
  if (fs::is_regular_file(dir.path() / "INDEX.JWW")) o.index = test::ReadFileBytes(dir.path() / "INDEX.JWW");
  if (fs::is_regular_file(dir.path() / "INDEX.BAK")) o.backup = test::ReadFileBytes(dir.path() / "INDEX.BAK");
  o.opened = host.opened;
  return o;
}

// The folder as RunIn makes it, for runs that must leave it alone.
const std::vector<std::string> kUntouched = {"a.jww", "b.jww"};

// Each case is wrong in its command line and must end with kUsage, a message that says what is
// wrong, and no output. The long name sits just over the limit: 252 letters and ".JWW" make 256,
// one more than the 255 a Windows file name may have.
TEST(RunCli, UsageErrorsWriteNothing) {
  const struct {
    const char* name;
    Args args;
    std::vector<std::string> drawings;
    std::string message;
  } cases[] = {
      {"missing drawing", {}, {"a.jww", "gone.jww"}, "cannot find drawing '"},
      {"two folders", {}, {"a.jww", "sub/c.jww"}, "is not in the folder of '"},
      {"no drawing", {}, {}, "no drawing given"},
      {"nothing but other files", {}, {"notes.txt"}, "no drawing given"},
      {"blank name", {"--name", "\xE3\x80\x80"}, {"a.jww"}, "name is blank"},
      {"name of blanks and a tab", {"--name", " \t "}, {"a.jww"}, "name is blank"},
      {"empty name", {"--name="}, {"a.jww"}, "name is blank"},
      {"name with a folder", {"--name", "../INDEX"}, {"a.jww"}, "must be a name without folder"},
      {"name with a Windows folder", {"--name", "..\\up"}, {"a.jww"}, "must be a name without folder"},
      {"name with a drive", {"--name", "a:b"}, {"a.jww"}, "must be a name without folder, drive"},
      {"name with a wildcard", {"--name", "a*"}, {"a.jww"}, "must be a name without folder, drive"},
      {"device name", {"--name", "CON"}, {"a.jww"}, "is a device name of Windows"},
      {"device name with extension", {"--name", "lpt1.x"}, {"a.jww"}, "is a device name of Windows"},
      {"name too long", {"--name", std::string(252, 'n')}, {"a.jww"}, "too long for Windows"},
      {"name without Shift-JIS form", {"--name", "caf\xC3\xA9"}, {"a.jww"}, "cannot be written in Shift-JIS (\xC3\xA9 has"},
      {"drawing without Shift-JIS form", {}, {"a.jww", "caf\xC3\xA9.jww"}, "cannot be written in Shift-JIS"},
      {"drawing named as a command", {}, {"a.jww", "^@BMk.jww"}, "^@BMk.jww' would change what its cell says (a label that begins with ^@"},
      {"drawing named as a bound image", {}, {"%temp%g.jww"}, "(an image reference that begins with %temp%"},
      {"drawing named with a comma", {}, {"a.jww", "evil.bmp,100,50.jww"}, "(a comma parts the fields"},
      {"bad grid", {"--grid", "21x1"}, {"a.jww"}, "--grid: '21x1'"},
      {"bad paper", {"--paper", "C4L"}, {"a.jww"}, "--paper: 'C4L'"},
      {"bad format", {"--format", "5.00"}, {"a.jww"}, "--format: '5.00'"},
      {"bad background", {"--background", "blue"}, {"a.jww"}, "--background: 'blue'"},
      {"bad text type", {"--text-type", "11"}, {"a.jww"}, "--text-type: '11'"},
      {"bad label", {"--label", "middle"}, {"a.jww"}, "--label: 'middle'"},
      {"unknown option", {"--force"}, {"a.jww"}, "unknown option '--force'"},
      {"picture over a drawing", {"--preview", "a.jww"}, {"a.jww"}, "--preview: 'a.jww' is not a picture file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = RunIn(c.args,
                          [](const fs::path& dir, FakeHost&) {
                            // Made for every case alike, so that an odd name is refused for its
                            // form and not because the file is not there. It also lets one list of
                            // files serve as the expected folder for all cases.
                            MakeDrawings(dir, {"notes.txt", "caf\xC3\xA9.jww", "^@BMk.jww", "%temp%g.jww",
                                               "evil.bmp,100,50.jww"});
                            fs::create_directory(dir / "sub");
                            MakeDrawings(dir / "sub", {"c.jww"});
                          },
                          c.drawings);
    EXPECT_EQ(o.status, kUsage);
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    // Usage errors point the user to --help, whatever else they say.
    EXPECT_NE(o.err.find("--help"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
    // Nothing was added or removed. The list is in byte order, and c.jww does not appear because
    // Files does not look inside sub.
    EXPECT_EQ(o.files, (std::vector<std::string>{"%temp%g.jww", "^@BMk.jww", "a.jww", "b.jww", "caf\xC3\xA9.jww",
                                                 "evil.bmp,100,50.jww", "notes.txt", "sub"}));
  }
}

TEST(RunCli, HelpAndVersion) {
  FakeHost help, version;
  EXPECT_EQ(RunCli({"--help"}, help), kWritten);
  // rfind with position 0 can match at the start only, so this asks whether the help begins with
  // the usage line without searching the rest of it.
  EXPECT_EQ(help.out.rfind("Usage: zorvik-cli [options] DRAWING...\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--background SCHEME"), std::string::npos);
  EXPECT_EQ(RunCli({"--version"}, version), kWritten);
  EXPECT_EQ(version.out, "zorvik-cli 1.0.1\n");
  // Joined so that one check covers both runs: the sum is empty only if each part is.
  EXPECT_EQ(help.err + version.err, "");
}

TEST(RunCli, WarnsOfWhatItLeavesOut) {
  // The other file comes first on purpose: it is skipped with a warning, and the run goes on to
  // the drawing after it and succeeds. Given alone, the same file is the usage error "no drawing
  // given".
  const Outcome skipped = RunIn({}, [](const fs::path& dir, FakeHost&) { MakeDrawings(dir, {"notes.txt"}); },
                              {"notes.txt", "a.jww"});
  EXPECT_EQ(skipped.status, kWritten);
  EXPECT_NE(skipped.err.find("warning: skipped '"), std::string::npos) << skipped.err;
  EXPECT_NE(skipped.err.find("notes.txt': not a .jww drawing"), std::string::npos) << skipped.err;

  const Outcome tooMany = RunIn({"--grid", "1x1"});
  EXPECT_EQ(tooMany.status, kWritten);
  // The whole of stderr is compared, so the warning must come once and alone. The status stays
  // kWritten.
  EXPECT_EQ(tooMany.err, "zorvik-cli: warning: 2 drawings for the 1x1 grid's 1 cell: the last 1 is left out\n");
  // One cell's label and image reference: the drawing left out has not put a second pair in the
  // file.
  EXPECT_EQ(test::ReadJww(tooMany.index).entities.size(), 2u);
}

// Both ends are included, so Numbered(1, 12) gives twelve names. The numbers are not padded, which
// makes the order tell something: sorted by name d10 would come before d2, so these lists match
// only if the tool keeps the order of the command line.
std::vector<std::string> Numbered(std::size_t from, std::size_t to) {
  std::vector<std::string> names;
  for (std::size_t k = from; k <= to; ++k) names.push_back("d" + std::to_string(k) + ".jww");
  return names;
}

// The labels of a written sheet, in cell order.
std::vector<std::string> Labels(const fs::path& sheet) {
  // An image reference is a Text as well, told apart by its "^@" at the start. Leaving those out
  // keeps one name per cell, and entities that are no Text, such as block insertions, are passed
  // over.
  std::vector<std::string> labels;
  for (const test::ReadObject& object : test::ReadJww(test::ReadFileBytes(sheet)).entities)
    if (const auto* text = std::get_if<jww::Text>(&object.record); text && !text->Text.starts_with("^@"))
      labels.push_back(text->Text);
  return labels;
}

// Without --grid the grid is chosen for the drawings: eleven on A0
// landscape (stand-ins, read as A1 landscape sheets) take 4x3, and nothing is
// left out.
TEST(RunCli, WithoutAGridTheGridChosenForTheDrawings) {
  // One run is left to choose, the other is told 4x3, and the files must be equal. Eleven drawings
  // in 4 x 3 = 12 cells leave one cell empty, so there is no warning of drawings left out either.
  test::TempDir chosen, given;
  const std::vector<std::string> drawings = Numbered(1, 11);
  MakeDrawings(chosen.path(), drawings);
  MakeDrawings(given.path(), drawings);
  Args chosenArgs, givenArgs = {"--grid", "4x3"};
  for (const auto& d : drawings) {
    chosenArgs.push_back(Utf8(chosen.path() / d));
    givenArgs.push_back(Utf8(given.path() / d));
  }
  FakeHost chosenHost, givenHost;
  ASSERT_EQ(RunCli(chosenArgs, chosenHost), kWritten) << chosenHost.err;
  ASSERT_EQ(RunCli(givenArgs, givenHost), kWritten) << givenHost.err;
  EXPECT_EQ(chosenHost.err, "");
  EXPECT_TRUE(test::ReadFileBytes(chosen.path() / "INDEX.JWW") == test::ReadFileBytes(given.path() / "INDEX.JWW"));
  EXPECT_EQ(Labels(chosen.path() / "INDEX.JWW"), drawings);
}

TEST(SheetPicture, TheSheetBeforeTheExtension) {
  // The first sheet keeps the picture's name and sheet n gets -n before the extension. The
  // extension starts at the last dot of the last path part: the dot in "a.b/index" belongs to the
  // folder, so the number goes to the end. Both slashes part folders, on every platform.
  const struct {
    const char* path;
    std::size_t sheet;
    const char* picture;
  } cases[] = {{"index.svg", 1, "index.svg"},       {"index.svg", 2, "index-2.svg"},
               {"a.b/index", 3, "a.b/index-3"},       {"a.b\\index.svg", 12, "a.b\\index-12.svg"},
               {"index.old.svg", 2, "index.old-2.svg"}};
  for (const auto& c : cases) EXPECT_EQ(SheetPicture(c.path, c.sheet), c.picture) << c.path;
}

// --sheets: 30 drawings on a 4x3 grid take three sheets, each printed with
// its picture; a later run with fewer leaves the third as it was and says so.
TEST(RunCli, FurtherSheetsWithTheirPictures) {
  test::TempDir dir;
  MakeDrawings(dir.path(), Numbered(1, 30));
  // Runs the tool on the first so many of the 30 drawings with the same options, so the later run
  // differs from the first in its number of drawings alone.
  const auto run = [&](std::size_t drawings, FakeHost& host) {
    Args args = {"--grid", "4x3", "--sheets", "--yes", "--preview", Utf8(dir.path() / "index.svg")};
    for (const auto& d : Numbered(1, drawings)) args.push_back(Utf8(dir.path() / d));
    return RunCli(args, host);
  };
  FakeHost host;
  ASSERT_EQ(run(30, host), kWritten) << host.err;
  // The order in which the paths are printed is part of what is checked: each sheet is followed by
  // its own picture, not all sheets first and then all pictures.
  std::string printed;
  for (const char* file : {"INDEX.JWW", "index.svg", "INDEX-2.JWW", "index-2.svg", "INDEX-3.JWW", "index-3.svg"})
    printed += Utf8(dir.path() / file) + "\n";
  EXPECT_EQ(host.out, printed);
  EXPECT_EQ(host.err, "");
  // Cells are filled sheet by sheet: 30 drawings at 12 a sheet give 12, 12 and 6.
  EXPECT_EQ(Labels(dir.path() / "INDEX.JWW"), Numbered(1, 12));
  EXPECT_EQ(Labels(dir.path() / "INDEX-2.JWW"), Numbered(13, 24));
  EXPECT_EQ(Labels(dir.path() / "INDEX-3.JWW"), Numbered(25, 30));
  EXPECT_NE(test::ReadFileBytes(dir.path() / "index-3.svg").find("INDEX-3.JWW"), std::string::npos);

  // Kept to compare with after the smaller run, which needs only two sheets: 20 drawings fill the
  // first with 12 and the second with 8.
  const std::string third = test::ReadFileBytes(dir.path() / "INDEX-3.JWW");
  FakeHost again;
  ASSERT_EQ(run(20, again), kWritten) << again.err;
  EXPECT_EQ(again.err,
            "zorvik-cli: warning: the sheet INDEX-3.JWW of an earlier run remains as it was; this run did not write it\n");
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "INDEX-3.JWW"), third);
  EXPECT_EQ(Labels(dir.path() / "INDEX-2.JWW"), Numbered(13, 20));
  // Further sheets are backed up under their own names when replaced, as the first one is.
  EXPECT_TRUE(fs::exists(dir.path() / "INDEX-2.BAK"));

  // Without --yes and without a terminal, the existing sheet is named.
  FakeHost refused;
  Args args = {"--grid", "4x3", "--sheets"};
  for (const auto& d : Numbered(1, 30)) args.push_back(Utf8(dir.path() / d));
  // With the first sheet out of the way the next one in place is INDEX-2.JWW, which shows that the
  // question covers further sheets and names the one concerned.
  fs::remove(dir.path() / "INDEX.JWW");
  EXPECT_EQ(RunCli(args, refused), kFailed);
  EXPECT_EQ(refused.err, "zorvik-cli: error: " + Utf8(dir.path() / "INDEX-2.JWW") +
                             " already exists; use --yes to replace it (the old one is kept as INDEX-2.BAK)\n");

  // The pictures alone, a sheet each.
  FakeHost pictures;
  // 13 drawings are one more than a sheet holds, so two pictures are due. INDEX-2.JWW still exists
  // and --yes is not given: with --preview-only no sheet is written, so none is asked about.
  args = {"--grid", "4x3", "--sheets", "--preview-only", "--preview", Utf8(dir.path() / "only.svg")};
  for (const auto& d : Numbered(1, 13)) args.push_back(Utf8(dir.path() / d));
  ASSERT_EQ(RunCli(args, pictures), kWritten) << pictures.err;
  EXPECT_EQ(pictures.out, Utf8(dir.path() / "only.svg") + "\n" + Utf8(dir.path() / "only-2.svg") + "\n");
  // Removed above, and not written again by a run that makes pictures only.
  EXPECT_FALSE(fs::exists(dir.path() / "INDEX.JWW"));
}

// A further sheet that would replace a listed drawing refuses the run
// before the first sheet is written; without --sheets it is no sheet.
TEST(RunCli, AFurtherSheetInPlaceOfADrawingIsRefused) {
  // With one cell a sheet the second drawing needs INDEX-2.JWW, while a drawing INDEX-2.jww is
  // listed. The names differ in the case of the extension only and are refused all the same, even
  // where the file system would keep them as two files.
  const Outcome refused = RunIn({"--grid", "1x1", "--sheets"},
                                [](const fs::path& dir, FakeHost&) { MakeDrawings(dir, {"INDEX-2.jww"}); },
                                {"a.jww", "INDEX-2.jww"});
  EXPECT_EQ(refused.status, kFailed);
  EXPECT_NE(refused.err.find("INDEX-2.JWW would replace the drawing INDEX-2.jww"), std::string::npos) << refused.err;
  // No INDEX.JWW in the list: the names of all sheets are checked before the first is written.
  EXPECT_EQ(refused.files, (std::vector<std::string>{"INDEX-2.jww", "a.jww", "b.jww"}));
  // Without --sheets the second drawing is merely left out with a warning, no second sheet is due,
  // and nothing stands in the way of the first.
  const Outcome leftOut = RunIn({"--grid", "1x1"},
                                [](const fs::path& dir, FakeHost&) { MakeDrawings(dir, {"INDEX-2.jww"}); },
                                {"a.jww", "INDEX-2.jww"});
  EXPECT_EQ(leftOut.status, kWritten) << leftOut.err;
  // A listed drawing of a further sheet's very name is a drawing, not a
  // sheet an earlier run left.
  const Outcome oneSheet = RunIn({"--grid", "2x1"},
                                 [](const fs::path& dir, FakeHost&) { MakeDrawings(dir, {"INDEX-2.JWW"}); },
                                 {"a.jww", "INDEX-2.JWW"});
  EXPECT_EQ(oneSheet.status, kWritten) << oneSheet.err;
  // Both drawings fit on one sheet, so INDEX-2.JWW is not written. An empty stderr shows that it
  // was not taken for a leftover either.
  EXPECT_EQ(oneSheet.err, "");
}

// A listed drawing that is, as the file system resolves it, a file the run
// replaces (the index drawing, a further sheet, a backup) is refused with
// the drawing named, before anything is written: the drawing's bytes would
// end up as a backup, and a run later be gone.
TEST(RunCli, ANameThatReplacesADrawingThroughALinkIsRefused) {
  const struct {
    const char* name;
    Args extra;
    const char* linkedTo;
    bool symbolic;
  } cases[] = {
      {"a link to the index drawing", {}, "INDEX.JWW", true},
      {"a link to a further sheet", {"--grid", "1x1", "--sheets"}, "INDEX-2.JWW", true},
      {"a link to the backup", {}, "INDEX.BAK", true},
      {"a hard link of the index drawing", {}, "INDEX.JWW", false},
  };
  for (const auto& c : cases) {
#ifdef _WIN32
    if (c.symbolic) continue;  // symbolic links take a privilege there
#endif
    SCOPED_TRACE(c.name);
    std::vector<std::string> files;
    // The arguments carry --yes in each case, so the refusal cannot come from a file that already
    // exists: permission to replace the index drawing does not extend to a listed drawing.
    const Outcome o = RunIn(
        [&] {
          Args args = c.extra;
          args.push_back("--yes");
          return args;
        }(),
        [&](const fs::path& dir, FakeHost&) {
          test::WriteFileBytes(dir / c.linkedTo, "the drawing");
          // RunIn has already made a.jww, and creating a link fails where the name is taken.
          fs::remove(dir / "a.jww");
          // A symbolic link's target is looked up from the link's own folder, so the bare name is
          // enough. A hard link is made from an existing file, which needs its path in full
          // because the current folder is another one.
          if (c.symbolic)
            fs::create_symlink(c.linkedTo, dir / "a.jww");
          else
            fs::create_hard_link(dir / c.linkedTo, dir / "a.jww");
          // Taken after the links are made, so the comparison below covers just what the run did.
          files = Files(dir);
        });
    EXPECT_EQ(o.status, kFailed);
    EXPECT_NE(o.err.find("would replace the drawing a.jww; choose another --name"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.files, files);
  }
}

TEST(RunCli, AnExistingIndexDrawingIsReplacedOnlyWhenAllowed) {
  // Puts an index drawing and a backup in place with contents of their own, so that each outcome
  // can be told from where the two texts end up.
  const auto existing = [](const fs::path& dir, FakeHost&) {
    test::WriteFileBytes(dir / "INDEX.JWW", "old index");
    test::WriteFileBytes(dir / "INDEX.BAK", "older backup");
  };
  const std::vector<std::string> before = {"INDEX.BAK", "INDEX.JWW", "a.jww", "b.jww"};

  // The host is not interactive here, so there is nobody to ask and the run fails with the advice
  // to use --yes.
  const Outcome refused = RunIn({}, existing);
  EXPECT_EQ(refused.status, kFailed);
  EXPECT_NE(refused.err.find("INDEX.JWW already exists; use --yes to replace it"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.files, before);
  EXPECT_EQ(refused.index, "old index");
  EXPECT_EQ(refused.backup, "older backup");

  const Outcome replaced = RunIn({"--yes"}, existing);
  EXPECT_EQ(replaced.status, kWritten) << replaced.err;
  // The same four names as before: the old index has become the backup, in place of the older one,
  // and no temporary file is left.
  EXPECT_EQ(replaced.files, before);
  EXPECT_EQ(replaced.backup, "old index");
  // ReadJww throws on data that is no JWW drawing, so this tells that the new file is a whole
  // drawing and not just different from the old one.
  EXPECT_NO_THROW(test::ReadJww(replaced.index));

  const Outcome answeredYes = RunIn({}, [&](const fs::path& dir, FakeHost& host) {
    existing(dir, host);
    host.interactive = true;
    host.lines = {"y"};
  });
  EXPECT_EQ(answeredYes.status, kWritten) << answeredYes.err;
  // The question goes to stderr, which leaves stdout to the paths of what was written.
  EXPECT_NE(answeredYes.err.find("INDEX.JWW already exists. Replace it (the old one is kept as INDEX.BAK)? [y/N] "),
            std::string::npos)
      << answeredYes.err;
  EXPECT_EQ(answeredYes.backup, "old index");

  // The capital N in the prompt is the default: a bare Enter and any word that is no yes leave
  // both files as they were.
  for (const std::string answer : {"n", "", "whatever"}) {
    const Outcome answeredNo = RunIn({}, [&](const fs::path& dir, FakeHost& host) {
      existing(dir, host);
      host.interactive = true;
      host.lines = {answer};
    });
    EXPECT_EQ(answeredNo.status, kFailed) << answer;
    EXPECT_EQ(answeredNo.index, "old index") << answer;
    EXPECT_EQ(answeredNo.backup, "older backup") << answer;
  }
  // Interactive, but with no line queued: ReadLine reports the end of input, which counts as a no
  // and not as consent.
  const Outcome endOfInput = RunIn({}, [&](const fs::path& dir, FakeHost& host) {
    existing(dir, host);
    host.interactive = true;
  });
  EXPECT_EQ(endOfInput.status, kFailed);
  EXPECT_EQ(endOfInput.index, "old index");
}

TEST(RunCli, AFailedWriteLeavesNothingBehind) {
  // A folder where the index drawing should go: it cannot be replaced.
  const Outcome o = RunIn({}, [](const fs::path& dir, FakeHost&) {
    // The folder holds a file because an empty one could be removed or, on some systems, be
    // replaced by a rename. One with contents stays in the way.
    fs::create_directory(dir / "INDEX.JWW");
    test::WriteFileBytes(dir / "INDEX.JWW" / "keep", "x");
  });
  EXPECT_EQ(o.status, kFailed);
  EXPECT_NE(o.err.find("zorvik-cli: error: "), std::string::npos) << o.err;
  EXPECT_EQ(o.out, "");
  // The folder is still there, and no partly written or temporary file lies beside it.
  EXPECT_EQ(o.files, (std::vector<std::string>{"INDEX.JWW", "a.jww", "b.jww"}));
}

// Also named with the drawing's extension, which the name is taken without.
TEST(RunCli, RefusesToWriteTheIndexInPlaceOfADrawing) {
  // The three spellings all lead to an index drawing that differs from b.jww in the case of its
  // letters at most. "b.jww" and "B.JWW" lose their extension before .JWW is added, so they do not
  // become b.jww.JWW.
  for (const char* name : {"B", "b.jww", "B.JWW"}) {
    SCOPED_TRACE(name);
    const Outcome o = RunIn({"--yes", "--name", name});
    EXPECT_EQ(o.status, kFailed);
    EXPECT_NE(o.err.find("zorvik-cli: error: "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(".JWW would replace the drawing b.jww"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.files, kUntouched);
  }
  // The extension is taken off in any mix of cases, and the file gets .JWW in capitals.
  const Outcome plan = RunIn({"--name", "plan.Jww"});
  EXPECT_EQ(plan.status, kWritten) << plan.err;
  EXPECT_EQ(plan.files, (std::vector<std::string>{"a.jww", "b.jww", "plan.JWW"}));
}

TEST(RunCli, OpensTheDrawingOnlyWhenAsked) {
  const Outcome quiet = RunIn({});
  EXPECT_TRUE(quiet.opened.empty());

  test::TempDir dir;
  MakeDrawings(dir.path(), {"a.jww"});
  FakeHost host;
  ASSERT_EQ(RunCli({"--open", Utf8(dir.path() / "a.jww")}, host), kWritten) << host.err;
  // Opened once, with the full path of the index drawing rather than of the drawing given.
  EXPECT_EQ(host.opened, std::vector<std::filesystem::path>{dir.path() / "INDEX.JWW"});

}

// Written but not opened: said as an error with the path and the reason, the
// path printed as for any index drawing written, and the run fails.
TEST(RunCli, AnIndexThatCannotBeOpenedIsWrittenAndTheRunFails) {
  // With NoProgram set the tool supplies the words itself, and Reason may be empty. Otherwise
  // Reason is passed on as it is, its own full stop included.
  const struct {
    sys::OpenFailure failure;
    const char* reason;
  } cases[] = {
      {{.NoProgram = true, .Reason = {}}, "no program is associated with .jww files"},
      {{.NoProgram = false, .Reason = "Access is denied."}, "Access is denied."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    test::TempDir dir;
    MakeDrawings(dir.path(), {"a.jww"});
    FakeHost host;
    host.openFailure = c.failure;
    EXPECT_EQ(RunCli({"--open", Utf8(dir.path() / "a.jww")}, host), kFailed);
    const std::string index = text::SjisToUtf8(dir.folder()) + "INDEX.JWW";
    EXPECT_EQ(host.err, "zorvik-cli: error: " + index + " was written but cannot be opened: " + c.reason + "\n");
    // The path is still printed, because the file exists; a script that reads stdout learns of it
    // even though the status is kFailed.
    EXPECT_EQ(host.out, index + "\n");
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "INDEX.JWW"));
  }
}

TEST(RunCli, ThePreviewBesideTheIndexDrawingOrInsteadOfIt) {
  test::TempDir dir;
  MakeDrawings(dir.path(), {"a.jww", "b.jww"});
  const std::string a = Utf8(dir.path() / "a.jww"), b = Utf8(dir.path() / "b.jww");
  const Args layout = {"--paper", "B5L", "--grid", "2x1", a, b};
  // The layout goes after the options because it ends with the two drawings. All runs of this test
  // share it, which is what makes their pictures comparable.
  const auto run = [&](Args args, FakeHost& host) {
    args.insert(args.end(), layout.begin(), layout.end());
    return RunCli(args, host);
  };

  FakeHost only;
  const std::string onlyPath = Utf8(dir.path() / "only.svg");
  ASSERT_EQ(run({"--preview-only", "--preview", onlyPath}, only), kWritten) << only.err;
  EXPECT_EQ(only.out, onlyPath + "\n");
  EXPECT_EQ(only.err, "");
  EXPECT_EQ(Files(dir.path()), (std::vector<std::string>{"a.jww", "b.jww", "only.svg"}));

  FakeHost both;
  const std::string bothPath = Utf8(dir.path() / "both.svg");
  ASSERT_EQ(run({"--preview", bothPath}, both), kWritten) << both.err;
  EXPECT_EQ(both.out, Utf8(dir.path() / "INDEX.JWW") + "\n" + bothPath + "\n");
  const std::string svg = test::ReadFileBytes(dir.path() / "both.svg");
  // The picture does not depend on whether the index drawing is written in the same run.
  EXPECT_EQ(svg, test::ReadFileBytes(dir.path() / "only.svg"));

  // The index drawing's own paper, B5 landscape; the guide of its two cells;
  // and in each cell its label, and the frame of a drawing that cannot be
  // read, with its name and the cause.
  const test::XmlElement root = test::ParseXml(svg);
  // The title is the name of the index drawing, also in the run that did not write one, and not
  // the name of the picture.
  EXPECT_EQ(root.All("title").at(0)->Text, "INDEX.JWW");
  // B5 here is the Japanese size, 182 x 257 mm, turned to landscape. The ISO sheet of that name
  // would be 176 x 250.
  EXPECT_EQ(root.All("rect").at(1)->Attribute("width"), "257");
  EXPECT_EQ(root.All("rect").at(1)->Attribute("height"), "182");
  const test::XmlElement& drawing = *root.All("g").at(0);
  // The guide, then three children for each of the two cells: label, image frame and the cause.
  // The first cell has 1 to 3 and the second 4 to 6, so b.jww's frame is child 5.
  ASSERT_EQ(drawing.Children.size(), 7u);
  EXPECT_EQ(drawing.Children[0].Attribute("class"), "guide");
  EXPECT_EQ(drawing.Children[0].Children.size(), 8u);  // four edges a cell
  EXPECT_EQ(drawing.Children[1].Text, "a.jww");
  EXPECT_EQ(drawing.Children[2].Attribute("class"), "image");
  EXPECT_EQ(drawing.Children[2].All("text").at(0)->Text, "a.jww");
  EXPECT_NE(drawing.Children[3].Text.find("not a JWW file"), std::string::npos) << drawing.Children[3].Text;
  EXPECT_EQ(drawing.Children[5].All("text").at(0)->Text, "b.jww");

  // Only a picture: an existing index drawing is neither asked about nor
  // touched.
  FakeHost again;
  // INDEX.JWW is there from the run before, and neither --yes nor an interactive host is given, so
  // any thought of replacing it would end this run with kFailed. The picture itself exists as well
  // and is replaced without a question.
  ASSERT_EQ(run({"--preview-only", "--preview", onlyPath}, again), kWritten) << again.err;
  EXPECT_EQ(again.err, "");
}

TEST(RunCli, ThePreviewShowsEmbeddedDrawingsInTheirCells) {
  test::TempDir dir;
  MakeDrawings(dir.path(), {"a.jww"});
  // A real drawing to embed: an index drawing of a.jww, renamed.
  FakeHost first;
  // The texts that MakeDrawings writes cannot be embedded, so the tool makes a true drawing first.
  // Renaming it also frees the name INDEX.JWW for the check of the files below.
  ASSERT_EQ(RunCli({Utf8(dir.path() / "a.jww")}, first), kWritten) << first.err;
  fs::rename(dir.path() / "INDEX.JWW", dir.path() / "plan.jww");

  FakeHost host;
  const std::string picture = Utf8(dir.path() / "p.svg");
  ASSERT_EQ(RunCli({"--embed", "--preview-only", "--preview", picture, Utf8(dir.path() / "plan.jww")}, host), kWritten)
      << host.err;
  EXPECT_EQ(Files(dir.path()), (std::vector<std::string>{"a.jww", "p.svg", "plan.jww"}));
  const test::XmlElement svg = test::ParseXml(test::ReadFileBytes(picture));
  const test::XmlElement& drawing = *svg.All("g").at(0);
  // Three children where a drawing that cannot be read would give four: the block takes the place
  // of the frame and its cause.
  ASSERT_EQ(drawing.Children.size(), 3u);
  EXPECT_EQ(drawing.Children[0].Attribute("class"), "guide");
  EXPECT_EQ(drawing.Children[1].Text, "plan.jww");
  // The cell holds plan.jww itself: its label and its own image frame.
  const test::XmlElement& block = drawing.Children[2];
  EXPECT_EQ(block.Attribute("class"), "block");
  // One cell's worth: an index of a single drawing has one label and one image reference. The
  // latter is drawn as a frame, since a drawing inside a drawing is not embedded in turn.
  ASSERT_EQ(block.Children.size(), 2u);
  EXPECT_EQ(block.Children[0].Text, "a.jww");
  EXPECT_EQ(block.Children[1].Attribute("class"), "image");
}

TEST(RunCli, APictureThatCannotBeWrittenFailsNamingIt) {
  test::TempDir dir;
  MakeDrawings(dir.path(), {"a.jww"});
  // The folder is not made on the user's behalf; its absence is the error.
  const std::string picture = Utf8(dir.path() / "no-such-folder" / "p.svg");
  FakeHost host;
  EXPECT_EQ(RunCli({"--preview", picture, Utf8(dir.path() / "a.jww")}, host), kFailed);
  EXPECT_NE(host.err.find("error: cannot write " + picture + ": there is no folder"), std::string::npos) << host.err;
  // Refused before the index drawing is written.
  EXPECT_EQ(host.out, "");
  EXPECT_EQ(Files(dir.path()), (std::vector<std::string>{"a.jww"}));
}

// The preview shows the drawings as the index that embeds them holds them,
// whether it embeds them or not; only the guide of the cells is its own.
TEST(RunCli, ThePreviewShowsWhatTheEmbeddingIndexHolds) {
  test::TempDir dir;
  MakeDrawings(dir.path(), {"a.jww", "b.jww"});
  // Real drawings to embed: index drawings of a.jww and b.jww, renamed.
  for (const char* name : {"plan.jww", "elevation.jww"}) {
    // Each pass writes INDEX.JWW and renames it, so both drawings have the same contents under two
    // names.
    FakeHost first;
    ASSERT_EQ(RunCli({"--yes", Utf8(dir.path() / "a.jww"), Utf8(dir.path() / "b.jww")}, first), kWritten) << first.err;
    fs::rename(dir.path() / "INDEX.JWW", dir.path() / name);
  }
  const std::string preview = Utf8(dir.path() / "preview.svg"), picture = Utf8(dir.path() / "picture.svg");
  const Args drawings = {Utf8(dir.path() / "plan.jww"), Utf8(dir.path() / "elevation.jww")};
  // On A4 landscape the sheet of the paper code is the paper itself.
  const Args layout = {"--paper", "A4L", "--grid", "2x2", "--preview", preview};
  for (const bool embed : {false, true}) {
    SCOPED_TRACE(embed ? "embedded" : "referenced");
    Args args = layout;
    if (embed) args.push_back("--embed");
    // The second pass finds the INDEX.JWW of the first, so without --yes it would be refused.
    args.push_back("--yes");
    args.insert(args.end(), drawings.begin(), drawings.end());
    FakeHost index;
    ASSERT_EQ(RunCli(args, index), kWritten) << index.err;
    EXPECT_EQ(index.err, "");
    const std::string shown = test::ReadFileBytes(dir.path() / "preview.svg");
    const std::size_t guide = shown.find("<g class=\"guide\">");
    ASSERT_NE(guide, std::string::npos);
    // The guide is cut out as text, from its opening tag to just after the first closing one;
    // "</g>\n" is 5 characters. This relies on the guide holding no group of its own, or the cut
    // would end too early.
    const std::size_t guideEnd = shown.find("</g>\n", guide) + 5;

    FakeHost render;
    // Draws the file that the run above has just written. The preview is made from the tool's
    // choices and this picture from the finished index, so both ways must agree.
    ASSERT_EQ(RunCli({"--render", Utf8(dir.path() / "INDEX.JWW"), picture}, render), kWritten) << render.err;
    EXPECT_EQ(render.err, "");
    const std::string rendered = test::ReadFileBytes(dir.path() / "picture.svg");
    if (embed) {
      // Once the guide is out, the two pictures must be the same text, down to the order and the
      // formatting of the numbers.
      EXPECT_EQ(shown.substr(0, guide) + shown.substr(guideEnd), rendered);
    } else {
      // The index refers to images that the preview shows.
      EXPECT_NE(rendered.find("<g class=\"image\">"), std::string::npos);
      // -146.5 is the left edge of the first cell's image area: half of 297 is 148.5, less 2 at
      // the side. A frame starting there would be the cell's own image reference; frames inside
      // the embedded drawings lie elsewhere and may well be present.
      EXPECT_EQ(shown.find("<g class=\"image\">\n<polygon points=\"-146.5"), std::string::npos);
      EXPECT_EQ(test::ParseXml(shown).All("g").at(0)->Children.size(), 5u);  // guide, (label, block) x 2
    }
  }
}

// What is wrong with the command line itself gives kUsage, and what is wrong with the drawing it
// names gives kFailed. In both cases no picture appears.
TEST(RunCli, RenderRefusals) {
  test::TempDir dir;
  MakeDrawings(dir.path(), {"junk.jww"});  // not a JWW drawing inside
  const std::string junk = Utf8(dir.path() / "junk.jww"), picture = Utf8(dir.path() / "p.svg");
  const struct {
    const char* name;
    Args args;
    int status;
    std::string message;
  } cases[] = {
      {"a damaged drawing", {"--render", junk, picture}, kFailed, "error: cannot read " + junk + ": "},
      {"a missing drawing", {"--render", Utf8(dir.path() / "gone.jww"), picture}, kFailed, "error: cannot read "},
      {"no picture", {"--render", junk}, kUsage, "--render needs a drawing and a picture file"},
      {"a picture over a drawing", {"--render", junk, junk}, kUsage, "is not a picture file"},
      {"with a preview", {"--render", "--preview", picture, junk, picture}, kUsage, "--render draws a drawing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    EXPECT_EQ(RunCli(c.args, host), c.status);
    EXPECT_NE(host.err.find(c.message), std::string::npos) << host.err;
    EXPECT_EQ(host.out, "");
    EXPECT_EQ(Files(dir.path()), std::vector<std::string>{"junk.jww"});
  }
}

TEST(RunCli, APictureIsRefusedWhereNoFileIsAndNothingThereIsLost) {
  test::TempDir dir;
  // A small file that stands for a huge drawing, since each level of blocks inserts the one below
  // it several times. The tool has to refuse by counting, as drawing it would go far beyond the
  // limit of 10000000 entities.
  jww::Document nested = test::NestedInsertions(10);
  test::WriteFileBytes(dir.path() / "bomb.jww", test::FileBytes(nested, jww::kVersion700));
  MakeDrawings(dir.path(), {"a.jww"});
  fs::create_directory(dir.path() / "folder.svg");
  test::WriteFileBytes(dir.path() / "old.svg", "the old picture");
  const std::string a = Utf8(dir.path() / "a.jww"), bomb = Utf8(dir.path() / "bomb.jww");
  const struct {
    const char* name;
    Args args;
    std::string target, message;
  } cases[] = {
      {"a folder as the picture", {"--render", bomb, "folder.svg"}, "folder.svg", "a folder of that name is there"},
      {"a folder as the preview", {"--preview-only", "--preview", "folder.svg", a}, "folder.svg",
       "a folder of that name is there"},
      {"a folder as the preview of an index drawing", {"--preview", "folder.svg", a}, "folder.svg",
       "a folder of that name is there"},
      {"10^10 lines", {"--render", bomb, "old.svg"}, "old.svg",
       "old.svg: its block insertions stand for more than 10000000 entities"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Args args = c.args;
    // The table gives pictures by bare name; here they get the folder. The drawings end in .jww
    // and have their full path already.
    for (auto& arg : args)
      if (arg.ends_with(".svg")) arg = Utf8(dir.path() / arg);
    const std::vector<std::string> before = Files(dir.path());
    FakeHost host;
    EXPECT_EQ(RunCli(args, host), kFailed);
    EXPECT_NE(host.err.find("zorvik-cli: error: "), std::string::npos) << host.err;
    EXPECT_NE(host.err.find(c.message), std::string::npos) << host.err;
    EXPECT_EQ(host.out, "");
    EXPECT_EQ(Files(dir.path()), before);
  }
  EXPECT_TRUE(fs::is_directory(dir.path() / "folder.svg"));
  // The refused run had this file as its target, so it must not have been emptied or opened for
  // writing before the drawing was counted.
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "old.svg"), "the old picture");
}

// Compared as the file system compares names: on Windows "a.jww." and
// "a.jww " open a.jww, and letters of either case are alike.
TEST(RunCli, APictureNeverReplacesADrawingTheIndexOrItsBackup) {
#ifdef _WIN32
  constexpr bool kWindows = true;
#else
  constexpr bool kWindows = false;
#endif
  test::TempDir dir;
  MakeDrawings(dir.path(), {"a.jww", "b.jww"});
  // Needed for "sub/../INDEX.BAK": outside Windows a path through a folder that does not exist
  // leads nowhere, so sub must be there for the path to reach the backup.
  fs::create_directory(dir.path() / "sub");
  test::WriteFileBytes(dir.path() / "INDEX.JWW", "previous");
  test::WriteFileBytes(dir.path() / "INDEX.BAK", "older");
  // An earlier run's third sheet and its backup.
  test::WriteFileBytes(dir.path() / "INDEX-3.JWW", "third");
  test::WriteFileBytes(dir.path() / "INDEX-3.BAK", "third's backup");
  const auto in = [&](const std::string& name) { return Utf8(dir.path() / FromUtf8(name)); };
  const std::string a = in("a.jww"), b = in("b.jww");
  const struct {
    const char* name;
    Args args;
    // False for names that only Windows takes for the same file, those with dots or blanks at the
    // end or in other letter case. Elsewhere they are names of their own, and a picture may be
    // written to them.
    bool everywhere;  // else on Windows only
    std::string message;
  } cases[] = {
      {"the backup", {"--yes", "--preview", in("INDEX.BAK"), a, b}, true, "which the picture must not replace"},
      {"the backup by another path", {"--yes", "--preview", in("sub/../INDEX.BAK"), a, b}, true, "must not replace"},
      {"the backup without the index", {"--preview-only", "--preview", in("INDEX.BAK"), a}, true, "must not replace"},
      {"a drawing with a dot", {"--preview", in("a.jww."), a, b}, false, "must not replace"},
      {"a drawing with a space", {"--preview", in("a.jww "), a, b}, false, "must not replace"},
      {"a drawing in capitals", {"--render", a, in("A.JWW.")}, false, "must not replace"},
      {"the drawing drawn", {"--render", a, in("a.jww.")}, false, "must not replace"},
      {"the backup in small letters", {"--yes", "--preview", in("index.bak. "), a, b}, false, "must not replace"},
      {"a drawing's name", {"--preview", in("c.JWW. "), a}, false, "would be named c.JWW, a drawing's name"},
      {"the backup of an earlier run's sheet", {"--yes", "--sheets", "--grid", "1x1", "--preview", in("INDEX-3.BAK"), a, b},
       true, "it is " + in("INDEX-3.BAK") + ", which the picture must not replace"},
      {"the backup of a sheet this run does not write", {"--yes", "--preview", in("INDEX-3.BAK"), a, b}, true,
       "must not replace"},
      {"the backup of an earlier run's sheet in small letters", {"--yes", "--preview", in("index-3.bak"), a, b}, false,
       "must not replace"},
      // Sheet 1's picture takes 254 bytes, sheet 2's 256.
      {"sheet 2's picture's name too long", {"--yes", "--sheets", "--grid", "1x1", "--preview",
       in(std::string(250, 'p') + ".svg"), a, b}, true, "the name is too long for the file system"},
  };
  for (const auto& c : cases) {
    if (!c.everywhere && !kWindows) continue;
    SCOPED_TRACE(c.name);
    FakeHost host;
    EXPECT_EQ(RunCli(c.args, host), kFailed);
    EXPECT_NE(host.err.find("error: cannot write "), std::string::npos) << host.err;
    EXPECT_NE(host.err.find(c.message), std::string::npos) << host.err;
    EXPECT_EQ(host.out, "");
    // One list for all cases. It has no INDEX-2.JWW and no picture, so even a name that is bad for
    // the second sheet alone, at 256 bytes against the usual limit of 255, stops the run before
    // the first sheet.
    EXPECT_EQ(Files(dir.path()), (std::vector<std::string>{"INDEX-3.BAK", "INDEX-3.JWW", "INDEX.BAK", "INDEX.JWW",
                                                           "a.jww", "b.jww", "sub"}));
    EXPECT_EQ(test::ReadFileBytes(dir.path() / "INDEX-3.BAK"), "third's backup");
    EXPECT_EQ(test::ReadFileBytes(dir.path() / "INDEX.JWW"), "previous");
    EXPECT_EQ(test::ReadFileBytes(dir.path() / "INDEX.BAK"), "older");
    EXPECT_EQ(test::ReadFileBytes(dir.path() / "a.jww"), "drawing a.jww");
  }
}

#ifdef __linux__
// Sets or clears the immutable flag (chattr +i); false where that is not
// allowed (it takes CAP_LINUX_IMMUTABLE) or the file system has no flags.
bool SetImmutable(const fs::path& file, bool on) {
  // The flags belong to the file and not to the way it is opened, so reading access is enough, and
  // an immutable file could not be opened for writing when the flag is to be cleared.
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  // Changes the one bit in the flags just read, so the others the file system has set stay as they
  // are.
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  // Skipped if the flags could not be read: writing them back from 0 would clear all the others.
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

// A picture that cannot be put in place (an old one marked immutable) is an
// error of its own: every sheet is still written and named, and every later
// picture tried.
TEST(RunCli, APictureThatFailsEndsNeitherTheSheetsNorTheOtherPictures) {
  test::TempDir dir;
  MakeDrawings(dir.path(), {"a.jww", "b.jww", "c.jww"});
  const fs::path held = dir.path() / "index.svg";
  test::WriteFileBytes(held, "the old picture");
  // Without the needed capability, as for most ordinary users, there is no old picture that
  // resists replacing, and the test has nothing to show.
  if (!SetImmutable(held, true)) GTEST_SKIP() << "this user cannot mark a file immutable";
  for (const bool only : {false, true}) {
    SCOPED_TRACE(only ? "the pictures only" : "the sheets and their pictures");
    Args args = {"--grid", "1x1", "--sheets", "--yes", "--preview", Utf8(held)};
    if (only) args.push_back("--preview-only");
    for (const char* d : {"a.jww", "b.jww", "c.jww"}) args.push_back(Utf8(dir.path() / d));
    FakeHost host;
    EXPECT_EQ(RunCli(args, host), kFailed);
    std::string printed;
    // Builds the expected output. The first sheet has an empty suffix and prints only its drawing,
    // as its picture is the immutable one; the others print both. With the pictures only, that
    // leaves index-2.svg and index-3.svg.
    for (const char* sheet : {"", "-2", "-3"}) {
      if (!only) printed += Utf8(dir.path() / ("INDEX" + std::string(sheet) + ".JWW")) + "\n";
      if (*sheet) printed += Utf8(dir.path() / ("index" + std::string(sheet) + ".svg")) + "\n";
    }
    EXPECT_EQ(host.out, printed);
    // The failure is named on stderr and in the status, although everything else was written.
    EXPECT_NE(host.err.find("error: cannot write " + Utf8(held)), std::string::npos) << host.err;
    EXPECT_TRUE(fs::exists(dir.path() / "index-3.svg"));
  }
  // An immutable file cannot be deleted, not even by root, so the flag has to go before the
  // temporary folder can be removed.
  SetImmutable(held, false);
  EXPECT_EQ(test::ReadFileBytes(held), "the old picture");
}
#endif

#ifndef _WIN32
TEST(RunCli, APipeAsThePictureIsRefusedAndStays) {
  test::TempDir dir;
  MakeDrawings(dir.path(), {"a.jww"});
  FakeHost index;
  // A drawing that can be drawn, so that the refusal can only be about the picture's target.
  ASSERT_EQ(RunCli({Utf8(dir.path() / "a.jww")}, index), kWritten) << index.err;
  const fs::path fifo = dir.path() / "pipe.svg";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  FakeHost host;
  EXPECT_EQ(RunCli({"--render", Utf8(dir.path() / "INDEX.JWW"), Utf8(fifo)}, host), kFailed);
  EXPECT_NE(host.err.find("cannot write " + Utf8(fifo) + ": something that is not a file"), std::string::npos)
      << host.err;
  // symlink_status looks at the name without opening it, since opening a pipe could wait for its
  // other end. A picture put in place by a rename would have turned the pipe into a regular file.
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
  EXPECT_EQ(Files(dir.path()), (std::vector<std::string>{"INDEX.JWW", "a.jww", "pipe.svg"}));
}

// A pipe named as the drawing to draw would keep open() waiting for a
// writer: it is refused before it is opened.
TEST(RunCli, APipeAsTheDrawingToDrawIsRefused) {
  test::TempDir dir;
  const fs::path fifo = dir.path() / "f.jww";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  FakeHost host;
  EXPECT_EQ(RunCli({"--render", Utf8(fifo), Utf8(dir.path() / "out.svg")}, host), kFailed);
  // The whole message is compared, and merely reaching this line shows that the run did not hang.
  EXPECT_EQ(host.err, "zorvik-cli: error: cannot read " + Utf8(fifo) + ": it is a pipe, not a file\n");
  EXPECT_EQ(Files(dir.path()), std::vector<std::string>{"f.jww"});
}

// Names of files are bytes here: an archive made on Japanese Windows
// unpacks with Shift-JIS names.
TEST(RunCli, AShiftJisFileNameGivesAUtf8Title) {
  test::TempDir dir;
  MakeDrawings(dir.path(), {"a.jww"});
  FakeHost index;
  ASSERT_EQ(RunCli({Utf8(dir.path() / "a.jww")}, index), kWritten) << index.err;
  // The same drawing is stored under each name in turn, so the titles can differ only because of
  // the file name.
  const std::string drawing = test::ReadFileBytes(dir.path() / "INDEX.JWW");
  const struct {
    const char* name;
    std::string file, title, warning;
  } cases[] = {
      {"Shift-JIS", "\x95\xBD\x96\xCA\x90\x7D.jww", "平面図.jww", ""},
      {"neither", "\x95\xBD\xFF\x90\x7D.jww", "平\xEF\xBF\xBD図.jww",
       "is neither UTF-8 nor Shift-JIS; 1 part of it shows as U+FFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // On these systems a path keeps the bytes of a std::string unchanged, which is what allows a
    // name that is no UTF-8.
    const fs::path file = dir.path() / fs::path(c.file);
    test::WriteFileBytes(file, drawing);
    FakeHost host;
    const std::string picture = Utf8(dir.path() / "p.svg");
    // native() passes the bytes on as the shell would. In the second case \xFF fits neither
    // encoding: 平 before it and 図 after it are still read as Shift-JIS, and that one byte becomes
    // U+FFFD.
    ASSERT_EQ(RunCli({"--render", file.native(), picture}, host), kWritten) << host.err;
    if (c.warning.empty())
      EXPECT_EQ(host.err, "");
    else
      EXPECT_NE(host.err.find(c.warning), std::string::npos) << host.err;
    EXPECT_EQ(test::ParseXml(test::ReadFileBytes(picture)).All("title").at(0)->Text, c.title);
    fs::remove(file);
  }
}
#endif

// The drawings saved by Jw_cad itself, when the shared folder is there.
TEST(RunCli, RenderDrawsTheDrawingsSavedByJwCad) {
  // The environment variable wins over the folder set at build time, so another set of samples can
  // be used without building anew.
  const char* env = std::getenv("ZORVIK_JWW_SAMPLES");
  const fs::path folder = env ? env : ZORVIK_JWW_SAMPLES;
  // Only the first sample decides whether the test runs. If it is there, the other two are
  // expected as well, and one that is absent fails the test.
  if (!fs::exists(folder / "Test2.jww")) GTEST_SKIP() << "no samples at " << folder;
  test::TempDir dir;
  for (const char* name : {"Test2.jww", "non_block.jww", "2blocks.jww"}) {
    SCOPED_TRACE(name);
    FakeHost host;
    const std::string picture = Utf8(dir.path() / (std::string(name) + ".svg"));
    ASSERT_EQ(RunCli({"--render", Utf8(folder / name), picture}, host), kWritten) << host.err;
    EXPECT_EQ(host.err, "");
    const test::XmlElement svg = test::ParseXml(test::ReadFileBytes(picture));
    EXPECT_EQ(svg.All("title").at(0)->Text, name);
    // A lower bound rather than an exact count, enough to tell a drawn sheet from a nearly empty
    // one in each of the three samples.
    EXPECT_GE(svg.All("g").at(0)->Children.size(), 8u);
  }
}

}  // namespace
}  // namespace zorvik::cli
