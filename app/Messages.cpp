// The texts of the window's messages, each naming what failed, the file, the
// reason and what to do. The messages and questions are put together in
// UTF-8, since a path or the system's reason may hold characters Shift-JIS
// has not; the names of drawings, held in Shift-JIS, are converted.
#include "app/Messages.hpp"

#include <initializer_list>
#include <variant>

#include "app/SettingsFile.hpp"
#include "index/Visit.hpp"
#include "jww/Document.hpp"
#include "jww/Reader.hpp"
#include "jww/Versions.hpp"
#include "sys/Files.hpp"
#include "sys/Shell.hpp"
#include "text/Encoding.hpp"

namespace zorvik::app {
namespace {

// A "{}" in these texts is a place for a value, matched to the values given to Fill by order
// alone. Rewording a text so that its markers change places therefore needs the same change in the
// call that fills it.
constexpr std::string_view kOverwriteQuestion = "指定したファイルが既に存在します。上書きしてもよろしいですか？";
constexpr std::string_view kFileLabel = "ファイル：";
constexpr std::string_view kBackupKept = "以前のファイルは {} として残ります。";
constexpr std::string_view kReasonLabel = "理由：";
constexpr std::string_view kNameBadCharacters = "インデックスファイル名に使えない文字（\\ / : * ? \" < > | や制御文字）が含まれています。";
constexpr std::string_view kNameReserved = "インデックスファイル名に Windows の予約名（CON、PRN、AUX、NUL、COM1～COM9、LPT1～LPT9）は使えません。";
constexpr std::string_view kNameTooLong = "フォルダとインデックスファイル名を合わせたパスが、Windows で扱える長さを超えています。";
constexpr std::string_view kNameFix = "別の名前を入力して下さい。";
constexpr std::string_view kNameShorten = "短い名前を入力するか、浅いフォルダの図面を選んで下さい。";
constexpr std::string_view kSkipped = "次のファイルは名前に Shift-JIS で表せない文字があるため、一覧に追加しませんでした。";
constexpr std::string_view kSkippedFix = "図面に名前を書き込めるよう、ファイル名を変更してから追加して下さい。";
constexpr std::string_view kRefusedNames = "次のファイルは、名前がインデックスファイルの中で別の意味に読まれるため、一覧に追加しませんでした。";
constexpr std::string_view kRefusedNamesFix = "ファイル名を変更してから追加して下さい。";
// The reasons, here and further down, carry no closing "。", because they are set after a colon or
// inside the parentheses of another text. The sentences that stand on a line of their own do carry
// it.
constexpr std::string_view kNameControlText = "名前が「^@」で始まるため、見出しが Jw_cad への命令として読まれます";
constexpr std::string_view kNameBoundImage = "名前が「%temp%」で始まるため、画像の参照が図面に埋め込まれた画像として読まれます";
constexpr std::string_view kNameComma = "名前の「,」が画像の参照の区切りとして読まれます";
constexpr std::string_view kCannotCreate = "インデックスファイルを作成できませんでした。";
constexpr std::string_view kCannotWrite = "インデックスファイルを書き込めませんでした。";
constexpr std::string_view kCannotBackup = "以前のインデックスファイルをバックアップにできませんでした。";
constexpr std::string_view kCannotReplace = "新しいインデックスファイルを置けませんでした。";
constexpr std::string_view kCannotRead = "ファイルを読み込めませんでした。";
constexpr std::string_view kCannotReplaceReadOnly = "以前のインデックスファイルが読み取り専用のため、置き換えられませんでした。";
constexpr std::string_view kBothUnchanged = "以前のファイルとバックアップはそのまま残っています。";
constexpr std::string_view kIndexUnchanged = "以前のインデックスファイルはそのまま残っています。";
constexpr std::string_view kBackupUnchanged = "以前のバックアップはそのまま残っています。";
constexpr std::string_view kFixReadOnly = "ファイルのプロパティで読み取り専用を外してから、もう一度実行して下さい。";
constexpr std::string_view kNameNotShiftJis = "インデックスファイル名の「{}」は Shift-JIS で表せないため、図面に書き込めません。";
// This text ends its own last line, as do the others here that close with "\n", since the code
// that uses them appends the next lines directly. Dropping the "\n" would run the first name into
// the sentence.
constexpr std::string_view kLeaveOutQuestion = "一覧の図面は {} 個ですが、横 {} × 縦 {} のマスは {} 個です。\n次の図面はインデックスファイルに入りません。\n";
constexpr std::string_view kFurtherSheets = "入らない図面は、同じ設定で続きのファイル {} 個に書き込めます。\n";
constexpr std::string_view kLeaveOutAsk = "どうしますか？\n（書き込まない：何も書き込まず、マスの数を選び直せます）";
// The "&" before a letter marks the access key on a Windows button. These three answers are
// offered together, so their letters (S, L, N) have to stay different.
constexpr std::string_view kAnswerFurtherSheets = "続きのファイルに書き込む(&S)";
constexpr std::string_view kAnswerLeaveOut = "除いて書き込む(&L)";
constexpr std::string_view kAnswerWriteNothing = "書き込まない(&N)";
constexpr std::string_view kSheetsWritten = "インデックスファイルを {} 個書き込みました。最初のファイルを開きます。\nフォルダ：{}\n";
constexpr std::string_view kOlderSheets = "以前に書き込んだ次のファイルは、今回は書き込まなかったため、そのまま残っています。\n";
constexpr std::string_view kSheetsWrittenBefore = "次のファイルは書き込み済みです。\n";
constexpr std::string_view kSheetNameRefused = "続きのファイル {}.JWW の名前が使えません。";
constexpr std::string_view kOtherFolderQuestion = "追加する図面は、一覧の図面と別のフォルダにあります。\n一覧：{}\n追加：{}\n";
constexpr std::string_view kOtherFolderWhy = "インデックスファイルは図面をフォルダなしの名前で記入するため、一つのフォルダの図面だけを使えます。\n";
constexpr std::string_view kOtherFolderAsk = "一覧を追加する図面に置き換えますか？\n（いいえ：何も追加しません）";
constexpr std::string_view kNotOpened = "インデックスファイルを書き込みましたが、開けませんでした。";
constexpr std::string_view kNoProgram = ".jww ファイルを開くプログラムが Windows に登録されていません";
constexpr std::string_view kNoProgramFix = "Jw_cad をインストールしてから、エクスプローラーでこのファイルを開いて下さい。";
constexpr std::string_view kNotOpenedFix = "エクスプローラーでこのファイルを開いて下さい。";
constexpr std::string_view kSettingsLost = "設定を保存できませんでした。次回は今回の設定で始まりません。";
constexpr std::string_view kSettingsFix = "どちらかのフォルダに書き込めるようにして下さい。";
constexpr std::string_view kSettingsTooLarge = "設定ファイルが {} KB を超えていて設定ファイルとは考えられないため、読み込みませんでした。既定の設定で始めます。";
constexpr std::string_view kSettingsTooLargeFix = "ファイルの中身を確かめ、不要なら削除して下さい。";
constexpr std::string_view kSettingsFileTooLarge = "設定ファイルが {} KB を超えています。";
constexpr std::string_view kSettingsCut = "設定ファイルが {} KB を超えるため、次の設定を保存できませんでした：{}";
constexpr std::string_view kSettingsCutFix = "ファイルの中身を確かめ、不要な行を削除して下さい。";
// Drawings named in a question, then "…" for the rest.
constexpr std::size_t kNamesShown = 5;
constexpr std::string_view kFixFolder = "フォルダに書き込めるか確かめてから、もう一度実行して下さい。";
constexpr std::string_view kFixDisk = "ディスクの空き容量を確かめてから、もう一度実行して下さい。";
constexpr std::string_view kFixClose = "ファイルを開いているプログラムがあれば閉じてから、もう一度実行して下さい。";
constexpr std::string_view kRefused = "インデックスファイルの内容に誤りがあるため、書き込みませんでした。";
constexpr std::string_view kRefusedFix = "設定を見直してから、もう一度実行して下さい。";
constexpr std::string_view kNotEmbedded = "インデックスファイルを書き込みましたが、次の図面は埋め込めなかったため、画像の参照のまま残しました。";
constexpr std::string_view kNotEmbeddedFix = "図面を Jw_cad で開いて確かめるか、埋め込まずに作成して下さい。";
constexpr std::string_view kNotRead = "図面を読み込めません（{}）";
constexpr std::string_view kNotJww = "JWW 形式のファイルではありません";
constexpr std::string_view kUnknownVersion = "ファイルの形式のバージョン {} は、読み込めるバージョン（{}～{}）のどれでもありません";
constexpr std::string_view kCut = "ファイルが途中で切れています。{} バイト目からの記録に {} バイト足りません";
constexpr std::string_view kEmpty = "ファイルが空です（0 バイト）";
constexpr std::string_view kDamaged = "ファイルの {} バイト目からの記録が壊れています";
constexpr std::string_view kTooLarge = "ファイルが {} バイトあり、図面として読み込める {} MB を超えています";
constexpr std::string_view kChanged = "読み込んでいる間にファイルが変更されました";
constexpr std::string_view kNoMemory = "{} バイトの図面を読み込むメモリが足りません";
constexpr std::string_view kUnknownCause = "原因を特定できませんでした";
constexpr std::string_view kInsertsItself = "ブロック図形「{}」が自分自身を挿入しています";
constexpr std::string_view kInsertEachOther = "ブロック図形{}が互いを挿入しています";
constexpr std::string_view kNestedTooDeep = "ブロック図形の入れ子が {} 段を超えています（「{}」から）";
constexpr std::string_view kExpandsTooFar = "ブロック図形を展開すると {} 個を超える要素になります";
constexpr std::string_view kDefinitionExpandsTooFar = "ブロック図形「{}」を展開すると {} 個を超える要素になります";
constexpr std::string_view kIndexTooManyEntities = "この図面を入れると、インデックスファイル全体で {} 個を超える要素になります";
constexpr std::string_view kIndexTooLarge = "この図面を入れると、インデックスファイルが {} MiB を超えて読み込めなくなります";
constexpr std::string_view kPartlyEmbedded = "次の図面は、値が数でない要素を除いて埋め込みました。";
constexpr std::string_view kPartlyEmbeddedCount = "{} 個の要素を除きました";
constexpr std::string_view kReplacesDrawing = "インデックスファイルが一覧の図面と同じ名前になるため、書き込みませんでした。";

std::string Text(std::string_view utf8) { return std::string(utf8); }

// utf8 with each "{}" replaced by the next of values, in order.
std::string Fill(std::string_view utf8, std::initializer_list<std::string> values) {
  // One pass over utf8 copies byte by byte and puts in a value where a marker stands. The values
  // themselves are not searched, so a path that happens to contain "{}" comes through unchanged.
  // Markers left when the values run out stay in the text as "{}", and surplus values are dropped.
  // Copying single bytes is sound in UTF-8, where no byte of a multibyte character equals "{" or
  // "}".
  std::string out;
  auto value = values.begin();
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // At the last byte substr gives a single character instead of failing, so the comparison is
    // just false there.
    if (utf8.substr(i, 2) == "{}" && value != values.end()) {
      out += *value++;
      // Steps over the "}"; the loop's own increment steps over the "{".
      ++i;
    } else {
      out += utf8[i];
    }
  }
  return out;
}

// Gives the full path and ends the line, so callers append the next part without a break of their
// own.
std::string FileLine(const std::filesystem::path& file) { return Text(kFileLabel) + sys::Utf8Path(file) + "\n"; }

// The reason is taken as it is and must already be UTF-8.
std::string ReasonLine(std::string_view reason) { return Text(kReasonLabel) + std::string(reason) + "\n"; }

}  // namespace

// Lists the files with their full paths, one a line, and then names the backups in a single
// sentence without their folder. Two backups A.BAK and B.BAK are joined as "A.BAK、B.BAK". That
// sentence is added in every case, so backups needs at least one entry.
std::string OverwriteQuestion(const std::vector<std::filesystem::path>& files,
                              const std::vector<std::filesystem::path>& backups) {
  std::string question = Text(kOverwriteQuestion) + "\n";
  for (const std::filesystem::path& file : files) question += FileLine(file);
  std::string names;
  for (const std::filesystem::path& backup : backups)
    names += (names.empty() ? "" : "、") + sys::Utf8Path(backup.filename());
  return question + Fill(kBackupKept, {names});
}

// The two alternatives that carry data are tried first, and what remains is taken to be a
// NameProblem. A further alternative in NameRefusal needs its own branch ahead of the switch,
// since std::get throws std::bad_variant_access for one it does not expect.
std::string NameRefusedMessage(const index::NameRefusal& refusal) {
  // The character goes in unconverted, so it has to be UTF-8; it could not be held in Shift-JIS
  // anyway. The drawing's name in the next branch is Shift-JIS and is converted.
  if (const auto* lacking = std::get_if<index::NotShiftJis>(&refusal))
    return Fill(kNameNotShiftJis, {lacking->Character}) + "\n" + Text(kNameFix);
  if (const auto* replaced = std::get_if<index::ReplacesDrawing>(&refusal))
    return Text(kReplacesDrawing) + "\n" + Text(kFileLabel) + text::SjisToUtf8(replaced->Drawing) + "\n" + Text(kNameFix);
  switch (std::get<index::NameProblem>(refusal)) {
    case index::NameProblem::BadCharacter:
      return Text(kNameBadCharacters) + "\n" + Text(kNameFix);
    case index::NameProblem::Reserved:
      return Text(kNameReserved) + "\n" + Text(kNameFix);
    // The length counts folder and name together, so the advice here also offers a shallower
    // folder, not just another name.
    case index::NameProblem::TooLong:
      return Text(kNameTooLong) + "\n" + Text(kNameShorten);
    // These two have no text and give an empty string. SheetNameRefusedMessage would then show its
    // heading alone.
    case index::NameProblem::Blank:
    case index::NameProblem::None:
      break;
  }
  return {};
}

// Names each skipped file, without the limit of five that NameLines sets. The names come from the
// paths and not from Shift-JIS strings, because these are the very names that Shift-JIS cannot
// hold.
std::string SkippedDrawingsMessage(const std::vector<std::filesystem::path>& files) {
  std::string message = Text(kSkipped) + "\n";
  for (const std::filesystem::path& file : files) message += "  " + sys::Utf8Path(file.filename()) + "\n";
  return message + Text(kSkippedFix);
}

std::string RefusedDrawingsMessage(const std::vector<std::pair<std::filesystem::path, index::DrawingNameProblem>>& files) {
  std::string message = Text(kRefusedNames) + "\n";
  for (const auto& [file, problem] : files) {
    // The comma is the starting assumption, and the two tests below replace it. A new
    // DrawingNameProblem would be explained as a comma until it gets a test of its own.
    std::string_view why = kNameComma;
    if (problem == index::DrawingNameProblem::ControlText) why = kNameControlText;
    if (problem == index::DrawingNameProblem::BoundImage) why = kNameBoundImage;
    message += "  " + sys::Utf8Path(file.filename()) + "：" + Text(why) + "\n";
  }
  return message + Text(kRefusedNamesFix);
}

// The failed step picks what is said and what is advised, and earlier picks the closing line about
// files that remain. For example, ReadOnly with both an earlier index and a backup gives
// kCannotReplaceReadOnly, the file, the reason, kFixReadOnly and then kBothUnchanged.
std::string FileErrorMessage(const sys::FileError& error, EarlierFiles earlier) {
  using Step = sys::FileError::Step;
  // These starting values are the texts for Write and Flush, which change nothing in the switch.
  std::string_view what = kCannotWrite;
  std::string_view fix = kFixDisk;
  // The case of both files is tested first, as either of the later tests would also hold for it
  // and name just one. With neither file the view is empty and no closing line is added.
  std::string_view state = earlier.Index && earlier.Backup ? kBothUnchanged
                           : earlier.Index                 ? kIndexUnchanged
                           : earlier.Backup                ? kBackupUnchanged
                                                           : std::string_view{};
  switch (error.step) {
    case Step::Create:
      what = kCannotCreate;
      fix = kFixFolder;
      break;
    case Step::Write:
    case Step::Flush:
      break;
    case Step::Backup:
      what = kCannotBackup;
      fix = kFixClose;
      break;
    case Step::ReadOnly:
      what = kCannotReplaceReadOnly;
      fix = kFixReadOnly;
      break;
    case Step::Replace:
      what = kCannotReplace;
      fix = kFixClose;
      // After a failed replacement nothing is claimed about the earlier files, whatever the caller
      // passed in earlier. Read clears the line in the same way.
      state = {};
      break;
    case Step::Read:
      what = kCannotRead;
      fix = kFixClose;
      state = {};
      break;
  }
  // The advice ends the message without a line break, so the closing line brings its own break
  // when there is one.
  std::string message = Text(what) + "\n" + FileLine(error.file) + ReasonLine(error.reason) + Text(fix);
  if (!state.empty()) message += "\n" + Text(state);
  return message;
}

// The reason is shown as given, in UTF-8; the advice is the same for every reason.
std::string DocumentRefusedMessage(const std::filesystem::path& file, std::string_view reason) {
  return Text(kRefused) + "\n" + FileLine(file) + ReasonLine(reason) + Text(kRefusedFix);
}

namespace {

// The first names of a list, one a line, then "…" for the rest.
std::string NameLines(const std::vector<std::string>& utf8Names) {
  // Seven names give five lines and then "…（ほか 2 個）". Five names or fewer are listed in full
  // without the last line, and an empty list gives an empty string.
  std::string lines;
  for (std::size_t i = 0; i < utf8Names.size() && i < kNamesShown; ++i) lines += "  " + utf8Names[i] + "\n";
  // The test also guards the subtraction, which is unsigned and would wrap round to a huge number
  // for a shorter list.
  if (utf8Names.size() > kNamesShown) lines += Fill("  …（ほか {} 個）\n", {std::to_string(utf8Names.size() - kNamesShown)});
  return lines;
}

// Drops the folders, so callers whose reader needs the folder have to state it elsewhere, as
// SheetsWrittenMessage does.
std::string FileNameLines(const std::vector<std::filesystem::path>& files) {
  std::vector<std::string> names;
  for (const std::filesystem::path& file : files) names.push_back(sys::Utf8Path(file.filename()));
  return NameLines(names);
}

}  // namespace

// Puts the numbers first, then the drawings left out, then the files that could take them, and
// last the choice that LeaveOutAnswers labels. The figures are shown as passed in: nothing here
// checks that leftOut matches drawings minus grid.Cells().
std::string LeaveOutQuestion(std::size_t drawings, index::Grid grid, const std::vector<std::string>& leftOut,
                             const std::vector<std::filesystem::path>& furtherSheets) {
  std::string question = Fill(kLeaveOutQuestion, {std::to_string(drawings), std::to_string(grid.Columns),
                                                  std::to_string(grid.Rows), std::to_string(grid.Cells())});
  std::vector<std::string> names;
  // Drawing names arrive in Shift-JIS, while NameLines joins them to UTF-8 text, so they are
  // converted first.
  for (const std::string& name : leftOut) names.push_back(text::SjisToUtf8(name));
  question += NameLines(names);
  // The count is of all further files even when the list under it stops after five names.
  question += Fill(kFurtherSheets, {std::to_string(furtherSheets.size())}) + FileNameLines(furtherSheets);
  return question + Text(kLeaveOutAsk);
}

// The order is further sheets, leave out, write nothing. Code that tells the answers apart by
// their position depends on it, so a change of order here has to be made there too.
std::array<std::string, 3> LeaveOutAnswers() {
  return {Text(kAnswerFurtherSheets), Text(kAnswerLeaveOut), Text(kAnswerWriteNothing)};
}

std::string SheetsWrittenMessage(const std::vector<std::filesystem::path>& sheets,
                                 const std::vector<std::filesystem::path>& olderSheets) {
  // The folder is stated once and taken from the first sheet, so the sheets are expected to share
  // one folder. The test keeps front() from being called on an empty list, which is undefined
  // behaviour.
  const std::filesystem::path folder = sheets.empty() ? std::filesystem::path() : sheets.front().parent_path();
  std::string message = Fill(kSheetsWritten, {std::to_string(sheets.size()), sys::Utf8Path(folder)});
  message += FileNameLines(sheets);
  // The older files get a section of their own, with the wording also given by OlderSheetsMessage
  // alone, so both places read the same.
  if (!olderSheets.empty()) message += OlderSheetsMessage(olderSheets);
  return message;
}

std::string OlderSheetsMessage(const std::vector<std::filesystem::path>& olderSheets) {
  return Text(kOlderSheets) + FileNameLines(olderSheets);
}

std::string SheetsWrittenBeforeNote(const std::vector<std::filesystem::path>& sheets) {
  // Nothing written before gives an empty string, so the note can be appended unconditionally. Its
  // leading line break suits messages that end without one, such as those of FileErrorMessage.
  if (sheets.empty()) return {};
  return "\n" + Text(kSheetsWrittenBefore) + FileNameLines(sheets);
}

// Says which further sheet is meant and leaves the reason and advice to NameRefusedMessage. The
// name is expected in UTF-8 and without its extension, which the text adds.
std::string SheetNameRefusedMessage(std::string_view sheetName, const index::NameRefusal& refusal) {
  return Fill(kSheetNameRefused, {std::string(sheetName)}) + "\n" + NameRefusedMessage(refusal);
}

std::string OtherFolderQuestion(const std::filesystem::path& listed, const std::filesystem::path& added) {
  return Fill(kOtherFolderQuestion, {sys::Utf8Path(listed), sys::Utf8Path(added)}) + Text(kOtherFolderWhy) +
         Text(kOtherFolderAsk);
}

std::string NotOpenedMessage(const std::filesystem::path& file, const sys::OpenFailure& failure) {
  // With NoProgram set, the window's own reason and advice take the place of failure.Reason, which
  // is then not shown.
  return Text(kNotOpened) + "\n" + FileLine(file) + ReasonLine(failure.NoProgram ? kNoProgram : failure.Reason) +
         Text(failure.NoProgram ? kNoProgramFix : kNotOpenedFix);
}

// Names each file tried and marks those over the size limit. One such file is enough to change the
// closing advice from making a folder writable to looking into the file, as write access would not
// help there.
std::string SettingsLostMessage(const std::vector<std::filesystem::path>& files) {
  std::string message = Text(kSettingsLost) + "\n";
  bool tooLarge = false;
  for (const std::filesystem::path& file : files) {
    message += FileLine(file);
    if (SettingsFileTooLarge(file)) {
      // The shift by 10 turns bytes into units of 1024, so the figure follows the constant when
      // the limit is changed.
      message += Fill(kSettingsFileTooLarge, {std::to_string(kMaxSettingsFileBytes >> 10)}) + "\n";
      tooLarge = true;
    }
  }
  return message + Text(tooLarge ? kSettingsTooLargeFix : kSettingsFix);
}

namespace {

// The reader's refusal in the window's words: the byte and the numbers, not
// the field's name, which is the format's and in English.
std::string WhyNotRead(const jww::ReadRefusal& refusal) {
  using Kind = jww::ReadRefusal::Kind;
  // Bytes means something different from case to case: the bytes missing for Cut, the file's size
  // for TooLarge, and the size of the drawing to be held for NoMemory.
  switch (refusal.What) {
    case Kind::NotJww:
      return Text(kNotJww);
    case Kind::UnknownVersion:
      // The range is given by the first and last entries of kVersions, so that list has to stay in
      // ascending order for the message to be right.
      return Fill(kUnknownVersion, {std::to_string(refusal.Version), std::to_string(jww::kVersions.front()),
                                    std::to_string(jww::kVersions.back())});
    case Kind::Cut:
      // Nothing of the signature there: nothing at all.
      if (refusal.Offset == 0 && refusal.Bytes == jww::kJwwSignature.size()) return Text(kEmpty);
      return Fill(kCut, {std::to_string(refusal.Offset), std::to_string(refusal.Bytes)});
    // Damaged shares the return after the switch, which also gives the function a result for a
    // value outside the enumeration.
    case Kind::Damaged:
      break;
    case Kind::TooLarge:
      return Fill(kTooLarge, {std::to_string(refusal.Bytes), std::to_string(jww::kMaxDrawingFileBytes >> 20)});
    case Kind::Changed:
      return Text(kChanged);
    case Kind::NoMemory:
      return Fill(kNoMemory, {std::to_string(refusal.Bytes)});
  }
  return Fill(kDamaged, {std::to_string(refusal.Offset)});
}

// Why a drawing's block definitions cannot be carried, in the window's words.
std::string WhyNotNested(const index::NestingProblem& problem) {
  // Definitions.at throws std::out_of_range when the entry is absent. InsertsItself and TooDeep
  // therefore need at least one definition, while TooLarge may come with none and is tested for
  // that below.
  const auto name = [&](std::size_t i) { return text::SjisToUtf8(problem.Definitions.at(i)); };
  const std::string limit = std::to_string(problem.Limit);
  using Kind = index::NestingProblem::Kind;
  switch (problem.What) {
    case Kind::InsertsItself:
      return Fill(kInsertsItself, {name(0)});
    case Kind::InsertEachOther: {
      std::string names;
      // Three definitions A, B and C read as "「A」→「B」→「C」". The way back from the last to the
      // first is not drawn; the sentence around it says that they insert each other.
      for (std::size_t i = 0; i < problem.Definitions.size(); ++i) names += (i ? "→「" : "「") + name(i) + "」";
      return Fill(kInsertEachOther, {names});
    }
    case Kind::TooDeep:
      // The limit comes before the name here and after it in kDefinitionExpandsTooFar, following
      // the order of the markers in each text.
      return Fill(kNestedTooDeep, {limit, name(0)});
    case Kind::TooLarge:
      break;
  }
  // Without a definition to blame, the text speaks of the drawing's block figures as a whole.
  if (problem.Definitions.empty()) return Fill(kExpandsTooFar, {limit});
  return Fill(kDefinitionExpandsTooFar, {name(0), limit});
}

using index::Overloaded;

// Why a drawing kept its image reference, in the window's words.
std::string WhyNotEmbedded(const index::NotEmbedded& drawing) {
  // One lambda for each kind of cause. A cause added to the variant without a matching lambda
  // stops the build instead of going unexplained. The lambdas must all return std::string, as
  // std::visit requires one result type.
  return std::visit(
      Overloaded{
          [](const index::CannotReadFile& c) {
            // The system's reason may be empty; the fallback keeps the parentheses of kNotRead
            // from being empty too.
            return Fill(kNotRead, {c.Error.reason.empty() ? Text(kUnknownCause) : c.Error.reason});
          },
          [](const index::ReaderRefused& c) { return Fill(kNotRead, {WhyNotRead(c.Refusal)}); },
          [](const index::NestingProblem& c) { return WhyNotNested(c); },
          [](const index::IndexTooManyEntities& c) { return Fill(kIndexTooManyEntities, {std::to_string(c.Limit)}); },
          [](const index::IndexTooLarge& c) { return Fill(kIndexTooLarge, {std::to_string(c.Limit >> 20)}); },
          [](const index::ReadFailed&) { return Fill(kNotRead, {Text(kUnknownCause)}); },
      },
      drawing.Cause);
}

}  // namespace

// Each drawing gets a line with its own cause, and the list is not shortened, since the causes may
// differ from drawing to drawing.
std::string NotEmbeddedMessage(const std::vector<index::NotEmbedded>& drawings) {
  std::string message = Text(kNotEmbedded) + "\n";
  for (const index::NotEmbedded& drawing : drawings)
    message += "  " + text::SjisToUtf8(drawing.Drawing) + "：" + WhyNotEmbedded(drawing) + "\n";
  return message + Text(kNotEmbeddedFix);
}

// These drawings were embedded, so the message reports how many elements each one lost and ends
// without advice.
std::string PartlyEmbeddedMessage(const std::vector<index::PartlyEmbedded>& drawings) {
  std::string message = Text(kPartlyEmbedded) + "\n";
  for (const index::PartlyEmbedded& drawing : drawings)
    message += "  " + text::SjisToUtf8(drawing.Drawing) + "：" +
               Fill(kPartlyEmbeddedCount, {std::to_string(drawing.LeftOut)}) + "\n";
  return message;
}

// For a file refused on reading, after which the defaults apply. SettingsCutMessage is for the
// other direction, when keys were left out on writing.
std::string SettingsTooLargeMessage(const std::filesystem::path& file) {
  return Fill(kSettingsTooLarge, {std::to_string(kMaxSettingsFileBytes >> 10)}) + "\n" + FileLine(file) +
         Text(kSettingsTooLargeFix);
}

std::string SettingsCutMessage(const std::filesystem::path& file, const std::vector<std::string>& keys) {
  std::string names;
  // The separator goes before each key but the first, so one key stands alone and two read "a、b".
  // The keys are inserted without conversion.
  for (const std::string& key : keys) names += (names.empty() ? "" : "、") + key;
  return Fill(kSettingsCut, {std::to_string(kMaxSettingsFileBytes >> 10), names}) + "\n" + FileLine(file) +
         Text(kSettingsCutFix);
}

// --- the preview pane ---

std::string NotShownCause(const index::NotEmbedded& drawing) { return WhyNotEmbedded(drawing); }

// Gives one line for the pane, with the names joined by "、" and no line break. Unlike NameLines it
// gives every name, and an empty list would still produce the heading with a count of 0.
std::string LeftOutLine(const std::vector<std::string>& leftOut) {
  std::string names;
  for (const std::string& name : leftOut) names += (names.empty() ? "" : "、") + text::SjisToUtf8(name);
  return Fill("入らない図面（{} 個）：", {std::to_string(leftOut.size())}) + names;
}

std::string OverrunLine(const std::vector<std::string>& drawings) {
  std::string names;
  for (const std::string& name : drawings) names += (names.empty() ? "" : "、") + text::SjisToUtf8(name);
  return Fill("名前がマスに収まらない図面（{} 個）：", {std::to_string(drawings.size())}) + names;
}

std::string DrawingStatus(const std::string& drawing, const std::string& paper, double scale) {
  // std::to_string writes six decimals, so finer differences are rounded away: 33.33333333 is
  // shown as 33.333333.
  std::string denominator = std::to_string(scale);
  // "100.000000" -> "100", "12.500000" -> "12.5"
  denominator.erase(denominator.find_last_not_of('0') + 1);
  // The point ends the run of zeros removed above, so "100.000000" becomes "100." and keeps the
  // zeros of the number itself. What is left to remove is the point.
  if (!denominator.empty() && denominator.back() == '.') denominator.pop_back();
  // The drawing's name is converted from Shift-JIS, but paper is inserted as it is and must be
  // UTF-8. An empty paper reads as unknown.
  return Fill("{}　用紙 {}　縮尺 1/{}", {text::SjisToUtf8(drawing), paper.empty() ? "不明" : paper, denominator});
}

std::string NotReadStatus(const std::string& drawing) { return Fill("{}　読み込み中…", {text::SjisToUtf8(drawing)}); }

std::string EmbedStatus(bool embed) {
  return embed ? "図面をマスに埋め込んで作成します" : "図面は画像の参照として作成します";
}

// --- the drawing set as a PDF ---

std::string PdfProgressMessage() { return "PDF を書き込んでいます…"; }

std::string PdfWrittenMessage(const std::filesystem::path& file, const std::vector<index::NotEmbedded>& notShown) {
  std::string message = "図面一式の PDF を書き込みました。\n" + FileLine(file);
  // With every drawing shown the message ends after the file; the list and its heading appear only
  // when there is something to list.
  if (notShown.empty()) return message;
  message += "\n次の図面は読み込めなかったため、そのマスとページに理由を書きました。\n";
  // The causes come from the same function as the preview pane's, so a drawing is explained in the
  // same words in both places.
  for (const index::NotEmbedded& drawing : notShown)
    message += "  " + text::SjisToUtf8(drawing.Drawing) + "：" + NotShownCause(drawing) + "\n";
  return message;
}

std::string PdfNotWrittenMessage(const std::filesystem::path& file, std::string_view reason, bool hadPdf) {
  // The caller must know whether an earlier PDF was there, as nothing here looks at the disk.
  // Without one the message simply ends after the reason.
  return "PDF を書き込めませんでした。\n" + FileLine(file) + ReasonLine(reason) +
         (hadPdf ? "以前の PDF はそのまま残っています。" : "");
}

}  // namespace zorvik::app
