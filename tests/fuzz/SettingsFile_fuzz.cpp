// The settings file as anyone may have left it: the input's bytes become
// zorvik.ini beside the program, the main window is shown on the in-memory
// platform and closed again, and a second run is started on what the first
// one stored.
//
// The window must come up with valid choices (every drop-down list on one of
// its items, the texts at most 254 bytes and either their defaults or bytes
// of the file), closing must store a file whose every line is a section
// header, an entry of the eleven keys or a line of the old file, and the second
// run must show what the first one held.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/MainWindow.hpp"
#include "app/SettingsFile.hpp"
#include "fuzz/FuzzCheck.hpp"
#include "support/TempDir.hpp"
#include "sys/Files.hpp"
#include "text/ShiftJis.hpp"
#include "ui/memory/MemoryPlatform.hpp"

namespace {

using namespace zorvik;

constexpr const char* kKeys[] = {"F1_X", "F1_Y", "NEWF", "NFLD", "JVER", "PAPE",
                                 "YOKO", "TATE", "UPDN", "MOJI", "UMEK"};

// One folder for the whole run: the program file's folder.
struct Folder {
  test::TempDir dir;
  std::string sjis = dir.folder();
  std::filesystem::path ini = dir.path() / "zorvik.ini";
};

const Folder& TheFolder() {
  static const Folder folder;
  return folder;
}

// What the window holds after it was shown.
struct Shown {
  int left = 0, top = 0;
  std::string name, folder;
  int choices[6] = {};
  bool embed = false;
};

Shown ShowAndClose(std::string_view input, bool check) {
  ui::memory::MemoryPlatform platform;
  platform.SetProgramPath(sys::NativePath(TheFolder().sjis + "zorvik.exe"));
  app::MainWindow form(platform);
  platform.MainWindow()->Show();
  FUZZ_CHECK(platform.Errors().empty());

  Shown s;
  using namespace ui::memory;
  s.left = platform.MainWindow()->Left();
  s.top = platform.MainWindow()->Top();
  s.name = platform.Find<MemoryEdit>("nameEdit")->Text();
  s.folder = platform.Find<MemoryEdit>("folderEdit")->Text();
  const char* names[] = {"formatList", "paperList", "columnsList", "rowsList", "labelPositionList", "textTypeList"};
  for (int i = 0; i < 6; ++i) {
    const MemoryComboBox* list = platform.Find<MemoryComboBox>(names[i]);
    FUZZ_CHECK(list != nullptr);
    s.choices[i] = list->ItemIndex();
    FUZZ_CHECK(s.choices[i] >= 0 && s.choices[i] < list->Count());
  }
  FUZZ_CHECK(platform.Find<MemoryRadioGroup>("backgroundGroup")->ItemIndex() == 0);
  s.embed = platform.Find<MemoryCheckBox>("embedCheck")->Checked();
  if (check) {
    const auto fromFile = [&](const std::string& text) {
      return text.size() <= 254 && input.find(text) != std::string_view::npos;
    };
    FUZZ_CHECK(s.name == "INDEX" || fromFile(s.name));
    FUZZ_CHECK(s.folder == TheFolder().sjis || fromFile(s.folder));
    FUZZ_CHECK(!s.name.empty() && !s.folder.empty());
  }

  platform.MainWindow()->Close();
  FUZZ_CHECK(platform.Errors().empty());
  return s;
}

// Lines as the file holds them, without their line ends.
std::vector<std::string_view> Lines(std::string_view content) {
  std::vector<std::string_view> lines;
  while (!content.empty()) {
    const std::size_t lf = content.find('\n');
    std::string_view line = content.substr(0, lf);
    if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    content.remove_prefix(lf == std::string_view::npos ? content.size() : lf + 1);
  }
  return lines;
}

std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The window's size, stored once it differs from the default size, its
// being maximised and the grid's following the list: what they read back as
// is the window's own affair (the smallest size, the screen, the grid shown).
constexpr const char* kSizeKeys[] = {"F1_W", "F1_H", "F1_M", "AUTO"};

// A line that names one of the eleven keys or the window's four others, with
// or without "=".
bool NamesAKey(std::string_view line) {
  const std::string key = text::UpperCase(Trim(line.substr(0, line.find('='))));
  for (const char* k : kKeys)
    if (key == k) return true;
  for (const char* k : kSizeKeys)
    if (key == k) return true;
  return false;
}

bool IsStoredEntry(std::string_view line) { return line.find('=') != std::string_view::npos && NamesAKey(line); }

// A value as a reader of the file gets it back: blanks around it and one
// pair of enclosing quotes dropped, at most 254 bytes.
std::string AsRead(std::string_view v) {
  v = Trim(v);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return std::string(v.substr(0, 254));
}

void CheckStoredFile(std::string_view input, const Shown& shown) {
  const std::string stored = test::ReadFileBytes(TheFolder().ini);
  std::unordered_map<std::string_view, int> old;
  for (std::string_view line : Lines(input)) ++old[line];
  for (std::string_view line : Lines(stored)) {
    FUZZ_CHECK(old.contains(line) || line == "[Form]" || line == "[Sets]" || IsStoredEntry(line));
    --old[line];
  }
  // No line of the old file is lost, except the lines of keys the store set.
  for (const auto& [line, missing] : old) FUZZ_CHECK(missing <= 0 || NamesAKey(line));

  // Every key reads back as the window held it.
  const std::string numbers[] = {std::to_string(shown.left), std::to_string(shown.top)};
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    std::string value;
    app::ReadSetting(i < 2 ? "Form" : "Sets", kKeys[i], value, sys::NativePath(TheFolder().sjis + "zorvik.ini"), 4096);
    if (i == std::size(kKeys) - 1)
      // A check box that is off and was never stored stays out of the file.
      FUZZ_CHECK(value == (shown.embed ? "1" : "0") || (!shown.embed && value.empty()));
    else if (i < 2)
      FUZZ_CHECK(value == numbers[i]);
    else if (i == 2)
      FUZZ_CHECK(value == AsRead(shown.name));
    else if (i == 3)
      FUZZ_CHECK(value == AsRead(shown.folder));
    else
      FUZZ_CHECK(value == std::to_string(shown.choices[i - 4]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  test::WriteFileBytes(TheFolder().ini, std::string(input));

  const Shown first = ShowAndClose(input, true);
  CheckStoredFile(input, first);

  // The next run shows what the first one stored; a text that reads back
  // empty shows its default again.
  const Shown second = ShowAndClose({}, false);
  FUZZ_CHECK(second.left == first.left && second.top == first.top);
  for (int i = 0; i < 6; ++i) FUZZ_CHECK(second.choices[i] == first.choices[i]);
  FUZZ_CHECK(second.embed == first.embed);
  const std::string name = AsRead(first.name), folder = AsRead(first.folder);
  FUZZ_CHECK(second.name == (name.empty() ? "INDEX" : name));
  FUZZ_CHECK(second.folder == (folder.empty() ? TheFolder().sjis : folder));
  return 0;
}
