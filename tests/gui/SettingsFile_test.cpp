// The settings file of our own INI code against the profile functions of
// Windows: each reads what the other wrote, value for value.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/SettingsFile.hpp"
#include "support/TempDir.hpp"
#include "sys/Files.hpp"

namespace zorvik::test {
namespace {

struct Entry {
  const char* name;
  const char* section;
  const char* key;
  std::string value;
};

// Each entry has its own key, so none overwrites another in the shared file. In the first one for
// Shift-JIS, the 5C byte equals an ASCII backslash and must survive as half of a character. The
// last must find its section despite the different case.
const Entry kEntries[] = {
    {"number", "Form", "F1_X", "192"},
    {"negative number", "Form", "F1_Y", "-300"},
    {"Shift-JIS with a 5C second byte", "Sets", "NEWF", "\x95\x5C\x8e\xa6"},  // 表示
    {"folder", "Sets", "NFLD", "C:\\\x90\x7d\x96\xca\\"},                     // C:\図面\ .
    {"empty", "Sets", "JVER", ""},
    {"inner blanks and an equals sign", "Sets", "PAPE", "a b=c"},
    {"full-width blank", "Sets", "YOKO", "\x81\x40"},
    {"long", "Sets", "TATE", std::string(200, 'x')},
    {"key in other letter case", "sets", "updn", "1"},
};

// With an empty default, a missing key reads the same as an empty value. The file needs its full
// path, or Windows looks in its own directory.
std::string WindowsRead(const std::string& file, const char* section, const char* key) {
  char value[255] = {};
  GetPrivateProfileStringA(section, key, "", value, sizeof value, file.c_str());
  return value;
}

TEST(SettingsFile, WindowsReadsWhatWeWrite) {
  TempDir dir;
  const std::string file = dir.folder() + "zorvik.ini";
  // All entries are written before any is read, so each write must also preserve the earlier ones.
  for (const Entry& e : kEntries) ASSERT_TRUE(app::WriteSettings({{e.section, e.key, e.value}}, file, sys::TheFileSystem()))
        << e.name;
  for (const Entry& e : kEntries) EXPECT_EQ(WindowsRead(file, e.section, e.key), e.value) << e.name;
}

TEST(SettingsFile, WeReadWhatWindowsWrites) {
  TempDir dir;
  const std::string file = dir.folder() + "zorvik.ini";
  for (const Entry& e : kEntries)
    ASSERT_TRUE(WritePrivateProfileStringA(e.section, e.key, e.value.c_str(), file.c_str())) << e.name;
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());  // flush the profile cache
  for (const Entry& e : kEntries) {
    // Fresh for each entry, so no value carries over from the previous one.
    std::string value;
    app::ReadSetting(e.section, e.key, value, file, 255);
    EXPECT_EQ(value, e.value) << e.name;
  }
}

}  // namespace
}  // namespace zorvik::test
