// The generation command as the user runs it from the window: checks, the
// question before a file is replaced, the backup, the written drawing and
// the shell's open.
#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "WindowFixture.hpp"
#include "app/Messages.hpp"
#include "index/ChosenGrid.hpp"
#include "jww/Driver.hpp"
#include "support/Documents.hpp"
#include "support/FaultyFiles.hpp"
#include "support/JwwReader.hpp"
#include "sys/Files.hpp"

namespace zorvik::test {
namespace {

namespace fs = std::filesystem;
using Answer = ui::memory::MemoryPlatform::Answer;

// Each test drives the real window through its named controls and then looks at two places: what
// the in-memory platform recorded (errors, questions, beeps, shell opens, focus) and what is left
// in the temporary folder. The window is shown by the constructor, so a test body can start
// clicking at once.
class GenerateTest : public FormTest {
 protected:
  GenerateTest() { Show(); }

  // The typical run: three drawings of the temporary folder on A4 landscape,
  // 2 x 2 cells, labels above in text type 1, version 7.00, white.
  void ChooseTypicalRun(const fs::path& folder = {}) {
    // An empty path stands for the temporary folder. The three drawings need not exist on disk:
    // without embedding, the index only refers to them by name.
    const fs::path in = folder.empty() ? dir.path() : folder;
    platform->ChooseFiles({in / "a.jww", in / "bb.jww", in / "c.jww"});
    // Click() runs the whole add command before it returns, so the files for the dialog have to be
    // queued before it. Adding also fills the folder box, so a test that wants another folder must
    // set it after this helper.
    Control<ui::Button>("addButton").Click();
    Control<ui::ComboBox>("paperList").SetItemIndex(8);
    // Guards the index 8 against a reordered paper list. A failed ASSERT leaves only this helper,
    // not the calling test, so the controls below would then keep their earlier values.
    ASSERT_EQ(Control<ui::ComboBox>("paperList").Item(8), Sjis("A4横"));
    Control<ui::ComboBox>("columnsList").SetItemIndex(1);
    Control<ui::ComboBox>("rowsList").SetItemIndex(1);
    Control<ui::ComboBox>("labelPositionList").SetItemIndex(0);
    Control<ui::ComboBox>("textTypeList").SetItemIndex(0);
    Control<ui::ComboBox>("formatList").SetItemIndex(8);
    Control<ui::RadioGroup>("backgroundGroup").SetItemIndex(0);
  }

  std::string Output() const { return dir.folder() + "INDEX.JWW"; }
  // The names are sorted because directory_iterator gives them in no fixed order, and the tests
  // compare the whole list to show that nothing unexpected was left behind.
  std::vector<std::string> FilesInDir() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(GenerateTest, TheTypicalRunWritesAndOpensTheIndexDrawing) {
  ChooseTypicalRun();
  Control<ui::Button>("generateButton").Click();

  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(platform->Errors().empty()) << platform->Errors().front();
  EXPECT_TRUE(platform->Questions().empty());
  EXPECT_EQ(platform->Beeps(), 0);
  EXPECT_EQ(platform->ShellOpens(), std::vector<std::filesystem::path>{Output()});
  // zorvik.ini is there after this successful run, while the refused runs in the tests below
  // expect a folder without it.
  EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"INDEX.JWW", "zorvik.ini"}));  // no backup

  const std::string bytes = ReadFileBytes(InDir("INDEX.JWW"));
  const ReadDrawing d = ReadJww(bytes);
  EXPECT_EQ(d.version, 700);
  EXPECT_EQ(d.headerSize, 14095u);
  EXPECT_EQ(d.header.Header.Signature, "JwwData.");
  EXPECT_EQ(d.header.Header.PaperSize, 4);
  EXPECT_EQ(d.header.Header.BitmapFirstDraw, 1);
  EXPECT_EQ(d.header.Header.ExtraInt2, 13);

  struct Text {
    const char* text;
    double x1, y1, x2, y2;
    int textType;
  };
  // A4 landscape is 297 x 210 with the origin in the middle, so a cell of the 2 x 2 grid is 148.5
  // x 105. The first cell starts at x = -148.5 and its texts 2 further in, at -146.5; the next
  // column is at -146.5 + 148.5 = 2, the next row at 101 - 105 = -4. A text is as wide as its
  // characters here: "a.jww" has 5, so it ends at -141.5. The 144.5 in the image text is the cell
  // width less 2 on both sides.
  const Text expected[] = {
      {"a.jww", -146.5, 101.0, -141.5, 101.0, 1},         {"^@BMa.jww,144.5", -146.5, 2.0, -131.5, 2.0, 0},
      {"bb.jww", 2.0, 101.0, 8.0, 101.0, 1},              {"^@BMbb.jww,144.5", 2.0, 2.0, 18.0, 2.0, 0},
      {"c.jww", -146.5, -4.0, -141.5, -4.0, 1},           {"^@BMc.jww,144.5", -146.5, -103.0, -131.5, -103.0, 0},
  };
  // Three drawings give two texts each, the label first and then the image reference. The fourth
  // cell stays empty and adds nothing.
  ASSERT_EQ(d.entities.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(d.entities[i].className, "CDataMoji");
    // std::get throws when the record is of another type, so a wrong entity ends the test here
    // instead of being compared.
    const auto& t = std::get<jww::Text>(d.entities[i].record);
    EXPECT_EQ(t.Text, expected[i].text);
    EXPECT_EQ(t.StartX, expected[i].x1);
    EXPECT_EQ(t.StartY, expected[i].y1);
    EXPECT_EQ(t.EndX, expected[i].x2);
    EXPECT_EQ(t.EndY, expected[i].y2);
    EXPECT_EQ(t.TextType, expected[i].textType);
    EXPECT_EQ(t.Attr.PenColor, 1);
  }
  EXPECT_TRUE(d.blockDefs.empty());
  EXPECT_TRUE(d.hasImageSection && d.images.empty());
}

TEST_F(GenerateTest, WithTheCheckBoxTheDrawingsAreEmbeddedAndTheUnsafeOnesNamed) {
  // a.jww holds a line; bb.jww a block definition that inserts itself; c.jww
  // is not a drawing.
  for (const char* name : {"a.jww", "bb.jww"}) {
    jww::Document doc = SizedDocument();
    for (jww::Layer& layer : doc.Layers) layer.State = 2;
    for (jww::LayerGroup& group : doc.LayerGroups) group.State = 2, group.Scale = 1;
    jww::Line line;
    line.Attr.PenStyle = line.Attr.PenColor = 1;
    line.EndX = 10;
    AddEntity(doc, line);
    if (name == std::string("bb.jww")) {
      jww::BlockDefinition& def = AddBlockDef(doc, "loop");
      def.Number = 1;
      jww::BlockInsert insert;
      insert.BlockNumber = 1;
      AddMember(def, insert);
    }
    std::string error;
    ASSERT_TRUE(jww::WriteJwwFile(doc, InDir(name), jww::kVersion700, &error)) << error;
  }
  WriteFileBytes(InDir("c.jww"), "not a drawing");
  ChooseTypicalRun();
  Control<ui::CheckBox>("embedCheck").SetChecked(true);
  Control<ui::Button>("generateButton").Click();

  // Written all the same: a warning, not an error.
  EXPECT_TRUE(platform->Errors().empty());
  ASSERT_EQ(platform->Warnings().size(), 1u);
  const std::string& message = platform->Warnings()[0];
  EXPECT_EQ(message.find("インデックスファイルを書き込みましたが、次の図面は埋め込めなかった"), 0u) << message;
  EXPECT_NE(message.find("  bb.jww：ブロック図形「loop」が自分自身を挿入しています\n"), std::string::npos) << message;
  EXPECT_NE(message.find("  c.jww：図面を読み込めません（"), std::string::npos) << message;
  EXPECT_EQ(message.find("a.jww"), std::string::npos) << message;
  EXPECT_EQ(platform->ShellOpens(), std::vector<std::filesystem::path>{Output()});

  const ReadDrawing d = ReadJww(ReadFileBytes(InDir("INDEX.JWW")));
  ASSERT_EQ(d.entities.size(), 6u);
  EXPECT_TRUE(std::holds_alternative<jww::BlockInsert>(d.entities[1].record));
  EXPECT_EQ(std::get<jww::Text>(d.entities[3].record).Text, "^@BMbb.jww,144.5");
  EXPECT_EQ(std::get<jww::Text>(d.entities[5].record).Text, "^@BMc.jww,144.5");
  ASSERT_EQ(d.blockDefs.size(), 1u);
  EXPECT_EQ(d.blockDefs[0].Name, "a.jww");
}

TEST_F(GenerateTest, ASecondRunAsksKeepsTheBackupAndWritesTheSameBytes) {
  ChooseTypicalRun();
  Control<ui::Button>("generateButton").Click();
  const std::string first = ReadFileBytes(InDir("INDEX.JWW"));
  WriteFileBytes(InDir("INDEX.BAK"), "an older backup");

  platform->AnswerNextQuestion(Answer::Yes);
  Control<ui::Button>("generateButton").Click();

  EXPECT_EQ(platform->Questions(),
            std::vector<std::string>{"指定したファイルが既に存在します。上書きしてもよろしいですか？\nファイル：" +
                                     sys::Utf8Path(Output()) + "\n以前のファイルは INDEX.BAK として残ります。"});
  EXPECT_EQ(platform->QuestionDefaults(), std::vector{ui::DefaultAnswer::Yes}) << "the old one stays as the backup";
  EXPECT_EQ(ReadFileBytes(InDir("INDEX.BAK")), first);
  EXPECT_EQ(ReadFileBytes(InDir("INDEX.JWW")), first);
  EXPECT_EQ(platform->ShellOpens().size(), 2u);
  EXPECT_TRUE(platform->Errors().empty());
}

// A shell that cannot open the index: one box says it was written, where,
// and why it did not open; the file and the settings stay.
TEST_F(GenerateTest, AnIndexTheShellCannotOpenIsSaidWrittenWithTheReason) {
  const struct {
    sys::OpenFailure failure;
    const char* reason;
    const char* fix;
  } cases[] = {
      {{.NoProgram = true, .Reason = {}},
       "理由：.jww ファイルを開くプログラムが Windows に登録されていません\n",
       "Jw_cad をインストールしてから、エクスプローラーでこのファイルを開いて下さい。"},
      {{.NoProgram = false, .Reason = "アクセスが拒否されました。"},
       "理由：アクセスが拒否されました。\n",
       "エクスプローラーでこのファイルを開いて下さい。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    Restart();
    fs::remove(InDir("INDEX.JWW"));
    platform->FailShellOpen(c.failure);
    ChooseTypicalRun();
    Control<ui::Button>("generateButton").Click();
    EXPECT_TRUE(platform->Errors().empty());
    ASSERT_EQ(platform->Warnings().size(), 1u);
    EXPECT_EQ(platform->Warnings()[0], "インデックスファイルを書き込みましたが、開けませんでした。\nファイル：" +
                                         sys::Utf8Path(Output()) + "\n" + c.reason + c.fix);
    EXPECT_EQ(platform->ShellOpens(), std::vector<std::filesystem::path>{Output()});
    EXPECT_TRUE(sys::FileExists(InDir("INDEX.JWW")));
    EXPECT_TRUE(sys::FileExists(InDir("zorvik.ini")));
  }
}

TEST_F(GenerateTest, AnswerNoOrAFailingQuestionChangesNothing) {
  // Written once, outside the loop: the second case also proves that the first left both files
  // alone.
  WriteFileBytes(InDir("INDEX.JWW"), "old drawing");
  WriteFileBytes(InDir("INDEX.BAK"), "old backup");

  struct Case {
    Answer answer;
    int beeps;
  };
  for (const Case& c : {Case{Answer::No, 0}, Case{Answer::Fail, 1}}) {
    SCOPED_TRACE(c.beeps ? "failing question" : "No");
    // Restart() comes first in each case, because the questions, beeps and errors counted below
    // are those of a single run.
    Restart();
    ChooseTypicalRun();
    // The focus is moved away first, so that finding it on nameEdit afterwards shows that the
    // command put it there.
    Control<ui::Edit>("folderEdit").SetFocus();
    platform->AnswerNextQuestion(c.answer);
    Control<ui::Button>("generateButton").Click();
    EXPECT_EQ(platform->Questions().size(), 1u);
    EXPECT_EQ(platform->Beeps(), c.beeps);
    // Both outcomes lead back to the name, the thing to change if the old file is to stay. Only
    // the question that could not be shown beeps.
    EXPECT_EQ(platform->FocusedControl(), "nameEdit");
    EXPECT_TRUE(platform->ShellOpens().empty());
    EXPECT_TRUE(platform->Errors().empty());
    EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"INDEX.BAK", "INDEX.JWW"}));
    EXPECT_EQ(ReadFileBytes(InDir("INDEX.JWW")), "old drawing");
    EXPECT_EQ(ReadFileBytes(InDir("INDEX.BAK")), "old backup");
  }
}

TEST_F(GenerateTest, ABlankNameOrFolderIsRefusedWithABeep) {
  struct Case {
    const char* name;
    std::string edit1, edit2;  // "<dir>": the temporary folder
    const char* focus;
  };
  const Case cases[] = {
      {"full-width blank name", Sjis("　"), "<dir>", "nameEdit"},
      {"blanks and a tab", " \t ", "<dir>", "nameEdit"},
      {"empty name", "", "<dir>", "nameEdit"},
      {"empty folder", "INDEX", "", "folderEdit"},
      {"folder of blanks", "INDEX", Sjis(" 　"), "folderEdit"},
  };
  // A blank is a space, a tab or the full-width space of Shift-JIS. A value made up of these alone
  // counts as empty, and the focus goes to the box that has to be filled in.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    ChooseTypicalRun();
    // Both boxes are set after ChooseTypicalRun(), since adding the drawings writes their folder
    // into folderEdit and would undo the case.
    Control<ui::Edit>("nameEdit").SetText(c.edit1);
    Control<ui::Edit>("folderEdit").SetText(c.edit2 == "<dir>" ? dir.folder() : c.edit2);
    Control<ui::Button>("generateButton").Click();
    EXPECT_EQ(platform->Beeps(), 1);
    EXPECT_EQ(platform->FocusedControl(), c.focus);
    EXPECT_TRUE(platform->Questions().empty());
    EXPECT_TRUE(platform->ShellOpens().empty());
    EXPECT_TRUE(FilesInDir().empty());
  }
}

// As it stands, but for an ending ".jww" typed with it, which names the
// index drawing's own extension.
TEST_F(GenerateTest, TheNameIsTakenAsItStandsWithoutATypedExtension) {
  struct Case {
    std::string name, file;
  };
#ifdef _WIN32
  // As long as MAX_PATH lets it be in this folder.
  const std::size_t longest = std::min<std::size_t>(245, 259 - dir.path().native().size() - 1 - 4);
#else
  const std::size_t longest = 245;
#endif
  const Case cases[] = {
      {" INDEX", " INDEX.JWW"},
      {"plan.JWW", "plan.JWW"},
      {Sjis("平面.jww　 "), Sjis("平面.JWW")},
      {"plan.jww.v2", "plan.jww.v2.JWW"},
      {Sjis("図面一覧"), Sjis("図面一覧.JWW")},
      {std::string(longest, 'n'), std::string(longest, 'n') + ".JWW"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    ChooseTypicalRun();
    Control<ui::Edit>("nameEdit").SetText(c.name);
    Control<ui::Button>("generateButton").Click();
    EXPECT_TRUE(sys::FileExists(dir.path() / sys::NativePath(c.file)));
    EXPECT_EQ(platform->ShellOpens(), std::vector<std::filesystem::path>{dir.path() / sys::NativePath(c.file)});
    // The field and the settings hold the name as written, without ".JWW".
    const std::string written = c.file.substr(0, c.file.size() - 4);
    EXPECT_EQ(Control<ui::Edit>("nameEdit").Text(), written);
    EXPECT_NE(ReadFileBytes(IniPath()).find("NEWF=" + written + "\r\n"), std::string::npos);
  }
}

TEST_F(GenerateTest, NamesThatWouldChangeThePathAreRefusedBeforeAnyFileExists) {
  // The rules are those of Windows on every system: both slashes, the colon, the star and control
  // characters are refused, and device names in either letter case, even with an extension as in
  // "com1.old". 252 characters and ".JWW" make 256, one more than a Windows file name may have.
  // "a\x01" and "b" are two literals because \x01b would be read as the single character 0x1B.
  const struct {
    std::string name;
    const char* message;
  } cases[] = {
      {"..\\up", "インデックスファイル名に使えない文字"},
      {"../up", "インデックスファイル名に使えない文字"},
      {"a:b", "インデックスファイル名に使えない文字"},
      {"a*b", "インデックスファイル名に使えない文字"},
      {"a\x01" "b", "インデックスファイル名に使えない文字"},
      {"CON", "Windows の予約名"},
      {"nul", "Windows の予約名"},
      {"com1.old", "Windows の予約名"},
      {std::string(252, 'n'), "Windows で扱える長さを超えています"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    ChooseTypicalRun();
    Control<ui::Edit>("nameEdit").SetText(c.name);
    Control<ui::Button>("generateButton").Click();
    // ASSERT rather than EXPECT, because the next lines read Errors()[0], which must exist.
    ASSERT_EQ(platform->Errors().size(), 1u);
    EXPECT_NE(platform->Errors()[0].find(c.message), std::string::npos) << platform->Errors()[0];
    EXPECT_NE(platform->Errors()[0].find("下さい。"), std::string::npos) << "says what to do";
    EXPECT_EQ(platform->FocusedControl(), "nameEdit");
    EXPECT_TRUE(platform->Questions().empty());
    EXPECT_TRUE(platform->ShellOpens().empty());
    // Not even a temporary or settings file may appear: the name is checked before anything is
    // created.
    EXPECT_TRUE(FilesInDir().empty());
  }
}

// INDEX.BAK cannot be replaced (here a folder of that name; on Windows also a
// backup held open by another program): the old drawing keeps its place,
// the new one is not written, and the message says so.
TEST_F(GenerateTest, ABackupThatCannotBeMadeLeavesBothFilesAndSaysWhatToDo) {
  WriteFileBytes(InDir("INDEX.JWW"), "old drawing");
  fs::create_directory(InDir("INDEX.BAK"));
  // With a file inside, the folder can neither be replaced by a renamed file nor removed as an
  // empty one. The file also shows afterwards that its contents were not touched.
  WriteFileBytes(InDir("INDEX.BAK") / "inside", "old backup");
  ChooseTypicalRun();
  platform->AnswerNextQuestion(Answer::Yes);
  Control<ui::Button>("generateButton").Click();

  ASSERT_EQ(platform->Errors().size(), 1u);
  const std::string& message = platform->Errors()[0];
  // The comparison stops at the reason, since the text after it comes from the system and differs
  // between platforms.
  EXPECT_TRUE(message.starts_with("以前のインデックスファイルをバックアップにできませんでした。\nファイル：" +
                                  dir.folder() + "INDEX.BAK\n理由："))
      << message;
  EXPECT_NE(message.find("閉じてから、もう一度実行して下さい。\n以前のファイルとバックアップはそのまま残っています。"),
            std::string::npos)
      << message;
  EXPECT_TRUE(platform->ShellOpens().empty());
  EXPECT_EQ(ReadFileBytes(InDir("INDEX.JWW")), "old drawing");
  EXPECT_EQ(ReadFileBytes(InDir("INDEX.BAK") / "inside"), "old backup");
  // The complete list shows that no half-made drawing is left beside the two old entries.
  EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"INDEX.BAK", "INDEX.JWW"}));
}

// 𠮷 has no Shift-JIS form: the folder is still the user's to choose, and the
// drawing written there is the same.
TEST_F(GenerateTest, DrawingsInAFolderShiftJisCannotHoldGiveTheSameDrawing) {
  ChooseTypicalRun();
  Control<ui::Button>("generateButton").Click();
  // The run in an ordinary folder gives the bytes to compare with. They can be equal because the
  // index names its drawings without their folder.
  const std::string expected = ReadFileBytes(InDir("INDEX.JWW"));

  // The u8 literal makes fs::path read the name as UTF-8, whatever encoding the system uses for
  // narrow strings.
  const fs::path folder = dir.path() / fs::path(u8"𠮷田邸");
  fs::create_directory(folder);
  Restart();
  ChooseTypicalRun(folder);
  Control<ui::Button>("generateButton").Click();
  EXPECT_TRUE(platform->Errors().empty()) << platform->Errors().front();
  EXPECT_EQ(ReadFileBytes(folder / "INDEX.JWW"), expected);
  EXPECT_EQ(platform->ShellOpens(), std::vector<fs::path>{folder / "INDEX.JWW"});
}

// The index named as a listed drawing would take its place.
// Also when typed with the drawing's extension, as it shows where Explorer
// hides extensions.
TEST_F(GenerateTest, AnIndexThatWouldReplaceAListedDrawingIsRefused) {
  for (const char* name : {"BB", "bb.jww", "Bb.JWW "}) {
    SCOPED_TRACE(name);
    Restart();
    WriteFileBytes(InDir("bb.jww"), "drawing");
    ChooseTypicalRun();
    Control<ui::Edit>("nameEdit").SetText(name);
    platform->AnswerNextQuestion(Answer::Yes);
    Control<ui::Button>("generateButton").Click();
    ASSERT_EQ(platform->Errors().size(), 1u);
    EXPECT_EQ(platform->Errors()[0],
              "インデックスファイルが一覧の図面と同じ名前になるため、書き込みませんでした。\nファイル：bb.jww\n"
              "別の名前を入力して下さい。");
    EXPECT_TRUE(platform->Questions().empty());
    EXPECT_TRUE(platform->ShellOpens().empty());
    EXPECT_EQ(platform->FocusedControl(), "nameEdit");
    EXPECT_EQ(ReadFileBytes(InDir("bb.jww")), "drawing");
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"bb.jww"});
  }
}

// More drawings than cells: asked before anything is written, naming how
// many, the first ones left out and the further sheets that would hold them.
// The default answer writes nothing and puts the focus on the grid; leaving
// them out writes those that fit; further sheets write them all, say so and
// open the first.
TEST_F(GenerateTest, DrawingsBeyondTheCellsOnFurtherSheetsLeftOutOrNothing) {
  std::vector<fs::path> chosen;
  for (int i = 1; i <= 12; ++i) chosen.push_back(dir.path() / (std::to_string(100 + i) + ".jww"));
  platform->ChooseFiles(chosen);
  Control<ui::Button>("addButton").Click();
  Control<ui::ComboBox>("columnsList").SetItemIndex(1);
  Control<ui::ComboBox>("rowsList").SetItemIndex(1);
  Control<ui::Edit>("nameEdit").SetFocus();

  Control<ui::Button>("generateButton").Click();
  ASSERT_EQ(platform->ThreeWayQuestions().size(), 1u);
  EXPECT_TRUE(platform->Questions().empty());
  EXPECT_EQ(platform->ThreeWayQuestions()[0].Question,
            "一覧の図面は 12 個ですが、横 2 × 縦 2 のマスは 4 個です。\n"
            "次の図面はインデックスファイルに入りません。\n"
            "  105.jww\n  106.jww\n  107.jww\n  108.jww\n  109.jww\n  …（ほか 3 個）\n"
            "入らない図面は、同じ設定で続きのファイル 2 個に書き込めます。\n"
            "  INDEX-2.JWW\n  INDEX-3.JWW\n"
            "どうしますか？\n（書き込まない：何も書き込まず、マスの数を選び直せます）");
  EXPECT_EQ(platform->ThreeWayQuestions()[0].Answers,
            (std::array<std::string, 3>{"続きのファイルに書き込む(&S)", "除いて書き込む(&L)", "書き込まない(&N)"}));
  EXPECT_EQ(platform->ThreeWayQuestions()[0].Safe, 2);
  EXPECT_EQ(platform->FocusedControl(), "columnsList");
  EXPECT_TRUE(FilesInDir().empty());
  EXPECT_TRUE(platform->ShellOpens().empty());

  platform->ChooseNextAnswer(1);
  Control<ui::Button>("generateButton").Click();
  EXPECT_TRUE(platform->Errors().empty());
  EXPECT_TRUE(platform->Information().empty());
  EXPECT_EQ(platform->ShellOpens().size(), 1u);
  EXPECT_EQ(ReadJww(ReadFileBytes(InDir("INDEX.JWW"))).entities.size(), 8u);  // 4 cells: label and image each
  EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"INDEX.JWW", "zorvik.ini"}));

  platform->AnswerNextQuestion(Answer::Yes);  // replace INDEX.JWW
  platform->ChooseNextAnswer(0);
  Control<ui::Button>("generateButton").Click();
  EXPECT_TRUE(platform->Errors().empty());
  EXPECT_EQ(platform->ShellOpens().back(), InDir("INDEX.JWW"));
  for (const char* sheet : {"INDEX.JWW", "INDEX-2.JWW", "INDEX-3.JWW"})
    EXPECT_EQ(ReadJww(ReadFileBytes(InDir(sheet))).entities.size(), 8u) << sheet;
  const auto label = [&](const char* sheet) {
    return std::get<jww::Text>(ReadJww(ReadFileBytes(InDir(sheet))).entities.at(0).record).Text;
  };
  EXPECT_EQ(label("INDEX-2.JWW"), "105.jww");
  EXPECT_EQ(label("INDEX-3.JWW"), "109.jww");
  ASSERT_EQ(platform->Information().size(), 1u);
  EXPECT_EQ(platform->Information()[0], "インデックスファイルを 3 個書き込みました。最初のファイルを開きます。\n"
                                        "フォルダ：" + sys::Utf8Path(dir.path()) + "\n"
                                        "  INDEX.JWW\n  INDEX-2.JWW\n  INDEX-3.JWW\n");

  // Fewer drawings the next time: the third sheet stays, and is named.
  const std::string third = ReadFileBytes(InDir("INDEX-3.JWW"));
  for (int i = 0; i < 4; ++i) List().Delete(List().Count() - 1);
  platform->AnswerNextQuestion(Answer::Yes);
  platform->ChooseNextAnswer(0);
  Control<ui::Button>("generateButton").Click();
  ASSERT_EQ(platform->Information().size(), 2u);
  EXPECT_NE(platform->Information()[1].find("そのまま残っています。\n  INDEX-3.JWW\n"), std::string::npos)
      << platform->Information()[1];
  EXPECT_EQ(ReadFileBytes(InDir("INDEX-3.JWW")), third);

  // The question box that cannot be shown writes nothing, with a beep.
  fs::remove(InDir("INDEX-2.JWW"));
  platform->ChooseNextAnswer(ui::memory::MemoryPlatform::kBoxFails);
  Control<ui::Button>("generateButton").Click();
  EXPECT_EQ(platform->Beeps(), 1);
  EXPECT_FALSE(fs::exists(InDir("INDEX-2.JWW")));

  // Two drawings for 2 x 2 cells: nothing to ask.
  Restart();
  ChooseTypicalRun();
  fs::remove(InDir("INDEX.JWW"));
  Control<ui::Button>("generateButton").Click();
  EXPECT_TRUE(platform->Questions().empty());
  EXPECT_TRUE(platform->ThreeWayQuestions().empty());
  EXPECT_EQ(platform->ShellOpens().size(), 1u);
}

// A further sheet that would replace a listed drawing is refused, named,
// before any sheet is written.
TEST_F(GenerateTest, AFurtherSheetInPlaceOfADrawingIsRefused) {
  platform->ChooseFiles({dir.path() / "a.jww", dir.path() / "index-2.jww"});
  Control<ui::Button>("addButton").Click();
  Control<ui::ComboBox>("columnsList").SetItemIndex(0);
  Control<ui::ComboBox>("rowsList").SetItemIndex(0);
  platform->ChooseNextAnswer(0);
  Control<ui::Button>("generateButton").Click();
  ASSERT_EQ(platform->Errors().size(), 1u);
  EXPECT_EQ(platform->Errors()[0].substr(0, platform->Errors()[0].find('\n')),
            "続きのファイル INDEX-2.JWW の名前が使えません。");
  EXPECT_NE(platform->Errors()[0].find("ファイル：index-2.jww"), std::string::npos) << platform->Errors()[0];
  EXPECT_TRUE(FilesInDir().empty());
}

// Until the user picks the columns or rows by hand, the grid is the one
// chosen for the listed drawings on the chosen paper, after every change of
// the list or the paper; 自動 returns to following, and shows it pressed in.
TEST_F(GenerateTest, TheGridFollowsTheListUntilPickedByHand) {
  auto& columns = Control<ui::ComboBox>("columnsList");
  auto& rows = Control<ui::ComboBox>("rowsList");
  auto& automatic = Control<ui::Button>("autoGridButton");
  // The window follows on the tick after a change.
  const auto tick = [&] { Control<ui::memory::MemoryPreviewPane>("previewPane").Tick(); };
  const auto grid = [&] {
    tick();
    return std::array{columns.ItemIndex() + 1, rows.ItemIndex() + 1};
  };
  const auto chosen = [&] {
    const index::Grid g = index::ChooseGridFor(form->Settings());
    return std::array{g.Columns, g.Rows};
  };
  EXPECT_TRUE(automatic.Pressed());

  // Nineteen drawings added to a fresh window: nineteen cells, nothing left out.
  std::vector<fs::path> chosenFiles;
  for (int i = 1; i <= 19; ++i) chosenFiles.push_back(dir.path() / (std::to_string(i) + ".jww"));
  platform->ChooseFiles(chosenFiles);
  Control<ui::Button>("addButton").Click();
  EXPECT_EQ(grid(), chosen());
  EXPECT_GE(grid()[0] * grid()[1], 19);
  EXPECT_LT((grid()[0] - 1) * grid()[1], 19);
  Control<ui::Button>("generateButton").Click();
  EXPECT_TRUE(platform->ThreeWayQuestions().empty());

  // The paper, the list shortened, a label's text type: each followed.
  Control<ui::ComboBox>("paperList").SetItemIndex(1);  // A0 portrait
  EXPECT_EQ(grid(), chosen());
  for (int i = 11; i < 19; ++i) List().SetSelected(i, true);
  Control<ui::Button>("deleteButton").Click();
  EXPECT_EQ(grid(), (std::array{3, 4}));  // eleven drawings on A0 portrait
  Control<ui::ComboBox>("textTypeList").SetItemIndex(9);
  EXPECT_EQ(grid(), chosen());

  // Picked by hand, the grid stays as the user left it.
  columns.SetItemIndex(4);
  tick();
  EXPECT_FALSE(automatic.Pressed());
  platform->ChooseFiles({dir.path() / "a.jww", dir.path() / "b.jww"});
  Control<ui::Button>("addButton").Click();
  Control<ui::ComboBox>("paperList").SetItemIndex(8);
  EXPECT_EQ(grid()[0], 5);
  EXPECT_EQ(form->Settings().Grid.Columns, 5);

  // 自動 follows again; an empty list gives the one cell.
  automatic.Click();
  EXPECT_TRUE(automatic.Pressed());
  EXPECT_EQ(grid(), chosen());
  List().SetSelected(0, true);
  for (int i = 0; i < List().Count(); ++i) List().SetSelected(i, true);
  Control<ui::Button>("deleteButton").Click();
  EXPECT_EQ(grid(), (std::array{1, 1}));
  EXPECT_EQ(platform->Beeps(), 0);
}

// The question names the columns across and the rows down, as the window's
// lists do.
TEST_F(GenerateTest, TheLeaveOutQuestionNamesColumnsThenRows) {
  std::vector<fs::path> chosen;
  for (int i = 1; i <= 7; ++i) chosen.push_back(dir.path() / (std::to_string(i) + ".jww"));
  platform->ChooseFiles(chosen);
  Control<ui::Button>("addButton").Click();
  Control<ui::ComboBox>("columnsList").SetItemIndex(2);
  Control<ui::ComboBox>("rowsList").SetItemIndex(1);
  Control<ui::Button>("generateButton").Click();
  ASSERT_EQ(platform->ThreeWayQuestions().size(), 1u);
  const std::string& question = platform->ThreeWayQuestions()[0].Question;
  EXPECT_EQ(question.substr(0, question.find('\n')), "一覧の図面は 7 個ですが、横 3 × 縦 2 のマスは 6 個です。");
}

// A name Shift-JIS cannot hold is refused naming its character, before the
// blank-name check that would take it for empty.
TEST_F(GenerateTest, ANameShiftJisCannotHoldNamesTheCharacter) {
  ChooseTypicalRun();
  // SetPathText() takes a path and so can put a character into the box that text in Shift-JIS
  // could not carry.
  Control<ui::Edit>("nameEdit").SetPathText(fs::path(u8"索引🏠"));
  Control<ui::Button>("generateButton").Click();
  ASSERT_EQ(platform->Errors().size(), 1u);
  EXPECT_EQ(platform->Errors()[0],
            "インデックスファイル名の「🏠」は Shift-JIS で表せないため、図面に書き込めません。\n"
            "別の名前を入力して下さい。");
  // A blank name is refused with a beep, so silence shows that this refusal came from the other
  // check.
  EXPECT_EQ(platform->Beeps(), 0);
  EXPECT_EQ(platform->FocusedControl(), "nameEdit");
  EXPECT_TRUE(FilesInDir().empty());
}

// A failure says that the earlier files remain only for those there were,
// and names the file at fault: the read-only index drawing itself, not its
// backup.
TEST_F(GenerateTest, FailureMessagesNameTheRealCauseAndWhatRemains) {
  const struct {
    const char* name;
    FaultyFiles::Fault fault;
    bool index, backup;
    std::string start;  // of the message; <dir> for the folder
    const char* remains;  // nullptr: nothing is said to remain
  } cases[] = {
      {"no earlier files", FaultyFiles::Fault::Create, false, false,
       "インデックスファイルを作成できませんでした。\nファイル：<dir>INDEX.JWW\n", nullptr},
      {"an earlier index", FaultyFiles::Fault::Write, true, false,
       "インデックスファイルを書き込めませんでした。\nファイル：<dir>INDEX.JWW\n",
       "以前のインデックスファイルはそのまま残っています。"},
      {"an earlier backup only", FaultyFiles::Fault::Flush, false, true,
       "インデックスファイルを書き込めませんでした。\nファイル：<dir>INDEX.JWW\n",
       "以前のバックアップはそのまま残っています。"},
      {"a read-only index", FaultyFiles::Fault::ReadOnly, true, true,
       "以前のインデックスファイルが読み取り専用のため、置き換えられませんでした。\nファイル：<dir>INDEX.JWW\n",
       "以前のファイルとバックアップはそのまま残っています。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // fs::remove() only returns false for a missing file, so this also works in the first case,
    // where there is nothing to clear.
    fs::remove(InDir("INDEX.JWW"));
    fs::remove(InDir("INDEX.BAK"));
    if (c.index) WriteFileBytes(InDir("INDEX.JWW"), "old drawing");
    if (c.backup) WriteFileBytes(InDir("INDEX.BAK"), "old backup");
    // The failure comes from a file system lent to the platform. The old files above are written
    // without it and so really exist.
    FaultyFiles files(c.fault);
    platform->UseFileSystem(files);
    ChooseTypicalRun();
    // Needed in the two cases with an earlier index, which ask before replacing it. Without the
    // Yes they would not get as far as the failing step.
    platform->AnswerNextQuestion(Answer::Yes);
    Control<ui::Button>("generateButton").Click();
    ASSERT_EQ(platform->Errors().size(), 1u);
    const std::string& message = platform->Errors()[0];
    std::string start = c.start;
    // 5 is the length of "<dir>", which every start text contains once.
    start.replace(start.find("<dir>"), 5, dir.folder());
    EXPECT_TRUE(message.starts_with(start)) << message;
    // What remains must be the last line of the message, hence ends_with() and the line break in
    // front.
    if (c.remains) {
      EXPECT_TRUE(message.ends_with(std::string("\n") + c.remains)) << message;
    } else {
      // These are the words that all the "remains" texts share, so their absence means that no
      // such claim is made.
      EXPECT_EQ(message.find("残っています"), std::string::npos) << message;
    }
    EXPECT_TRUE(platform->ShellOpens().empty());
    if (c.index) {
      EXPECT_EQ(ReadFileBytes(InDir("INDEX.JWW")), "old drawing");
    }
  }
}

TEST_F(GenerateTest, TheVersionListChoosesTheFormat) {
  struct Case {
    int index, version;
  };
  // -1 means that nothing is selected in the list, which gives version 7.00, the same as index 8
  // in the typical run.
  for (const Case& c : {Case{0, 220}, Case{7, 600}, Case{-1, 700}}) {
    SCOPED_TRACE(c.index);
    Restart();
    ChooseTypicalRun();
    Control<ui::ComboBox>("formatList").SetItemIndex(c.index);
    // Clears the index of the previous case, so that no overwrite question comes up and the
    // version read below is that of this run.
    fs::remove(InDir("INDEX.JWW"));
    Control<ui::Button>("generateButton").Click();
    EXPECT_EQ(ReadJww(ReadFileBytes(InDir("INDEX.JWW"))).version, c.version);
  }
}

TEST_F(GenerateTest, AnEmptyListGivesADrawingWithoutEntities) {
  // With no drawing added, nothing has filled the folder box, so it is set by hand; an empty one
  // would be refused.
  Control<ui::Edit>("folderEdit").SetText(dir.folder());
  Control<ui::Button>("generateButton").Click();
  const ReadDrawing d = ReadJww(ReadFileBytes(InDir("INDEX.JWW")));
  EXPECT_TRUE(d.entities.empty());
  EXPECT_EQ(platform->ShellOpens().size(), 1u);
}

TEST_F(GenerateTest, AFileThatCannotBeCreatedIsReportedAndNotOpened) {
  ChooseTypicalRun();
  // The folder does not exist and the command must not create it: the message repeats the path as
  // typed, and the temporary folder stays empty.
  Control<ui::Edit>("folderEdit").SetText(dir.folder() + "missing/");
  Control<ui::Button>("generateButton").Click();
  ASSERT_EQ(platform->Errors().size(), 1u);
  EXPECT_TRUE(platform->Errors()[0].starts_with("インデックスファイルを作成できませんでした。\nファイル：" + dir.folder() +
                                                "missing/INDEX.JWW\n理由："))
      << platform->Errors()[0];
  EXPECT_TRUE(platform->ShellOpens().empty());
  EXPECT_TRUE(FilesInDir().empty());
}

TEST_F(GenerateTest, AWriteThatFailsIsReportedAndNotOpened) {
  // A folder where the drawing should go: the file is written beside it and
  // cannot take its place.
  ChooseTypicalRun();
  fs::create_directory(InDir("INDEX.JWW"));
  Control<ui::Button>("generateButton").Click();
  ASSERT_EQ(platform->Errors().size(), 1u);
  EXPECT_NE(platform->Errors()[0].find("INDEX.JWW"), std::string::npos) << platform->Errors()[0];
  EXPECT_TRUE(platform->ShellOpens().empty());
  // Only the obstructing folder may be left. The file written beside it has to be removed when it
  // cannot take its place.
  EXPECT_EQ(FilesInDir(), std::vector<std::string>{"INDEX.JWW"});
  EXPECT_TRUE(fs::is_directory(InDir("INDEX.JWW")));
}

// Each reason a drawing kept its image reference, in the window's words.
TEST(NotEmbeddedMessage, WordsEachCauseInJapanese) {
  using Kind = index::NestingProblem::Kind;
  struct Case {
    index::NotEmbedded drawing;
    const char* line;
  };
  using Read = jww::ReadRefusal::Kind;
  const Case cases[] = {
      {{"t.jww", index::ReaderRefused{{.What = Read::TooLarge, .Bytes = 600000000}, "in English"}},
       "  t.jww：図面を読み込めません（ファイルが 600000000 バイトあり、図面として読み込める 512 MB を超えています）\n"},
      {{"u.jww", index::ReaderRefused{{.What = Read::Changed}, ""}},
       "  u.jww：図面を読み込めません（読み込んでいる間にファイルが変更されました）\n"},
      {{"v.jww", index::ReaderRefused{{.What = Read::NoMemory, .Bytes = 300000000}, ""}},
       "  v.jww：図面を読み込めません（300000000 バイトの図面を読み込むメモリが足りません）\n"},
      {{"w.jww", index::CannotReadFile{{sys::FileError::Step::Read, "w.jww", "アクセスが拒否されました。"}}},
       "  w.jww：図面を読み込めません（アクセスが拒否されました。）\n"},
      {{"x.jww", index::ReadFailed{"std::bad_alloc"}}, "  x.jww：図面を読み込めません（原因を特定できませんでした）\n"},
      {{"b.jww", index::NestingProblem{Kind::InsertsItself, {"loop"}}},
       "  b.jww：ブロック図形「loop」が自分自身を挿入しています\n"},
      {{"c.jww", index::NestingProblem{Kind::InsertEachOther, {"A", "B", "A"}}},
       "  c.jww：ブロック図形「A」→「B」→「A」が互いを挿入しています\n"},
      {{"d.jww", index::NestingProblem{Kind::TooDeep, {"d1"}, 32}},
       "  d.jww：ブロック図形の入れ子が 32 段を超えています（「d1」から）\n"},
      {{"e.jww", index::NestingProblem{Kind::TooLarge, {}, 10000000}},
       "  e.jww：ブロック図形を展開すると 10000000 個を超える要素になります\n"},
      {{"f.jww", index::NestingProblem{Kind::TooLarge, {"big"}, 10000000}},
       "  f.jww：ブロック図形「big」を展開すると 10000000 個を超える要素になります\n"},
      {{"g.jww", index::IndexTooManyEntities{10000000}},
       "  g.jww：この図面を入れると、インデックスファイル全体で 10000000 個を超える要素になります\n"},
      {{"h.jww", index::IndexTooLarge{std::uint64_t{512} << 20}},
       "  h.jww：この図面を入れると、インデックスファイルが 512 MiB を超えて読み込めなくなります\n"},
  };
  for (const Case& c : cases) {
    const std::string message = app::NotEmbeddedMessage({c.drawing});
    EXPECT_NE(message.find(c.line), std::string::npos) << message;
  }
}

// Drawings the reader refuses, embedded from the window: each reason in
// Japanese, with the byte and the numbers but none of the format's English
// field names ("Signature", "Version", "entity 0, Group" ...).
TEST_F(GenerateTest, TheReadersRefusalsAreWordedInJapanese) {
  jww::Document doc = SizedDocument();
  jww::Line line;
  line.EndX = 10;
  AddEntity(doc, line);
  std::string error;
  ASSERT_TRUE(jww::WriteJwwFile(doc, InDir("whole.jww"), jww::kVersion700, &error)) << error;
  const std::string whole = ReadFileBytes(InDir("whole.jww"));
  std::string version1728053248 = whole;
  version1728053248.replace(8, 4, std::string("\x00\x00\x00\x67", 4));
  const struct {
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"not a drawing", "JWW 形式のファイルではありません"},
      {"", "ファイルが空です（0 バイト）"},
      {"JwwData", "ファイルが途中で切れています。0 バイト目からの記録に 1 バイト足りません"},
      {version1728053248, "ファイルの形式のバージョン 1728053248 は、読み込めるバージョン（220～700）のどれでもありません"},
      {whole.substr(0, whole.size() - 3), "ファイルが途中で切れています。" + std::to_string(whole.size() - 4) +
                                              " バイト目からの記録に 3 バイト足りません"},
      {whole + "!", "ファイルの " + std::to_string(whole.size()) + " バイト目からの記録が壊れています"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    Restart();
    fs::remove(InDir("INDEX.JWW"));
    WriteFileBytes(InDir("a.jww"), c.bytes);
    platform->ChooseFiles({InDir("a.jww")});
    Control<ui::Button>("addButton").Click();
    Control<ui::CheckBox>("embedCheck").SetChecked(true);
    Control<ui::Button>("generateButton").Click();
    ASSERT_EQ(platform->Warnings().size(), 1u);
    const std::string& message = platform->Warnings()[0];
    const std::string line = "  a.jww：図面を読み込めません（" + c.reason + "）\n";
    EXPECT_NE(message.find(line), std::string::npos) << message;
    // The one word of the reader in Latin letters is the format's name.
    std::string reason = c.reason;
    if (const auto at = reason.find("JWW"); at != std::string::npos) reason.erase(at, 3);
    EXPECT_TRUE(std::none_of(reason.begin(), reason.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); }))
        << reason;
  }
}

}  // namespace
}  // namespace zorvik::test
