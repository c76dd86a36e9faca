// Reading and writing one key of a profile file.
#include "app/SettingsFile.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/FaultyFiles.hpp"
#include "support/TempDir.hpp"

namespace zorvik::test {
namespace {

using app::ReadSetting;
// One key set in one replacement of the file.
bool WriteSetting(std::string_view section, std::string_view key, std::string_view value,
                  const std::filesystem::path& file) {
  return app::WriteSettings({{section, key, std::string(value)}}, file, sys::TheFileSystem());
}

// googletest builds a new fixture for each test, so each starts with an empty temporary folder.
// File and Path name the same file as text and as a path, and neither creates it.
class IniTest : public ::testing::Test {
 protected:
  std::string File() const { return dir.folder() + "t.ini"; }
  std::filesystem::path Path() const { return dir.path() / "t.ini"; }
  TempDir dir;
};

struct ReadCase {
  const char* name;
  std::string file;
  const char* section;
  const char* key;
  // Counts the terminating byte, so 22 hold a value of at most 21.
  int size;
  std::string value;
};

TEST_F(IniTest, ReadFindsTheValueAsABufferWouldHoldIt) {
  const std::string plain = "[Sets]\r\nNEWF=INDEX\r\n";
  // The quotes go first and the cut comes after: with size 4, "abcdef" in quotes becomes abcdef
  // and then abc. Sections of the same name are not merged, so a key that is only in the second
  // one is not found. The bytes 0x83 0x5D form one Shift-JIS character whose second byte equals ],
  // and the section name must not end there.
  const ReadCase cases[] = {
      {"plain", plain, "Sets", "NEWF", 255, "INDEX"},
      {"names in any case", plain, "sETS", "newf", 255, "INDEX"},
      {"blanks around names and value", "[ Sets ]\r\n\tNEWF  =  a b \t\r\n", "Sets", "NEWF", 255, "a b"},
      {"double quotes dropped, inner blanks kept", "[S]\r\nK= \" x \" \r\n", "S", "K", 255, " x "},
      {"single quotes dropped", "[S]\r\nK='x'\r\n", "S", "K", 255, "x"},
      {"only one pair of quotes", "[S]\r\nK=\"\"x\"\"\r\n", "S", "K", 255, "\"x\""},
      {"an unmatched quote stays", "[S]\r\nK=\"x\r\n", "S", "K", 255, "\"x"},
      {"empty quotes", "[S]\r\nK=\"\"\r\n", "S", "K", 255, ""},
      {"empty value", "[S]\r\nK=\r\n", "S", "K", 255, ""},
      {"a key without =", "[S]\r\nK\r\n", "S", "K", 255, ""},
      {"the first of two keys", "[S]\r\nK=1\r\nk=2\r\n", "S", "K", 255, "1"},
      {"only the first of two sections", "[S]\r\nA=1\r\n[s]\r\nK=2\r\n", "S", "K", 255, ""},
      {"a key before any section", "K=1\r\n[S]\r\n", "S", "K", 255, ""},
      {"a key of another section", "[S]\r\n[T]\r\nK=1\r\n", "S", "K", 255, ""},
      {"a comment is no key", "[S]\r\n;K=1\r\n", "S", "K", 255, ""},
      {"line feeds only", "[S]\nA=1\nK=2", "S", "K", 255, "2"},
      {"a section name ending in a second byte 0x5D", "[\x83\x5D]\r\nK=1\r\n", "\x83\x5D", "K", 255, "1"},
      {"22 bytes hold 21", "[S]\r\nK=" + std::string(30, '9') + "\r\n", "S", "K", 22, std::string(21, '9')},
      {"cut after the quotes are dropped", "[S]\r\nK=\"abcdef\"\r\n", "S", "K", 4, "abc"},
      {"a buffer of one byte holds nothing", plain, "Sets", "NEWF", 1, ""},
      {"a buffer of no byte", plain, "Sets", "NEWF", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(Path(), c.file);
    // The leftover text proves that the value is overwritten even when nothing is found.
    std::string value = "stale";
    // The result is true only for a value with content, so a caller cannot tell an empty value
    // from a missing key.
    EXPECT_EQ(ReadSetting(c.section, c.key, value, File(), c.size), !c.value.empty());
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(IniTest, ReadOfAMissingFileGivesNothing) {
  std::string value = "stale";
  EXPECT_FALSE(ReadSetting("Sets", "NEWF", value, File(), 255));
  EXPECT_EQ(value, "");
}

// A file larger than any settings file is left alone: a key at its top is
// not found, and a write fails and leaves it as it is. At the limit it is
// read.
TEST_F(IniTest, AFileTooLargeToBeSettingsIsLeftAlone) {
  const std::string top = "[Sets]\r\nNEWF=PLAN\r\n";
  for (const std::uint64_t size : {app::kMaxSettingsFileBytes, app::kMaxSettingsFileBytes + 1}) {
    const bool tooLarge = size > app::kMaxSettingsFileBytes;
    SCOPED_TRACE(size);
    std::string file = top;
    while (file.size() < size) file += "\r\n";
    file.resize(size, '\n');
    WriteFileBytes(Path(), file);
    std::string value;
    EXPECT_EQ(ReadSetting("Sets", "NEWF", value, File(), 255), !tooLarge);
    EXPECT_EQ(value, tooLarge ? "" : "PLAN");
    EXPECT_EQ(app::SettingsFileTooLarge(Path()), tooLarge);
    EXPECT_EQ(WriteSetting("Sets", "NEWF", "NEW", File()), !tooLarge);
    if (tooLarge) {
      EXPECT_TRUE(ReadFileBytes(Path()) == file);
    }
  }
  EXPECT_FALSE(app::SettingsFileTooLarge(dir.path() / "missing.ini"));
}

// A write never carries the file past what a read takes: a value that would
// is left out and named, the others are set, and the file reads back.
TEST_F(IniTest, AWriteStaysWithinTheSizeThatIsReadBack) {
  const std::string top = "[Sets]\r\nNEWF=PLAN\r\n";
  std::string file = top;
  file.resize(app::kMaxSettingsFileBytes - 8, ';');
  file += "\r\n";
  WriteFileBytes(Path(), file);  // six bytes of room
  const std::vector<app::SettingValue> values = {
      {"Sets", "NEWF", "DONE"},      // as long as before
      {"Sets", "NFLD", "C:\\plans"},  // more than the room
      {"Sets", "PAPE", "8"},         // "PAPE=8" and its line end: 8 bytes, more than the room
      {"Sets", "JVER", ""},          // "JVER=" and its line end: 7 bytes
      {"Sets", "Y", ""},             // "Y=" and its line end: 4 bytes, it fits
  };
  std::vector<std::string> dropped;
  ASSERT_TRUE(app::WriteSettings(values, Path(), sys::TheFileSystem(), &dropped));
  EXPECT_EQ(dropped, (std::vector<std::string>{"NFLD", "PAPE", "JVER"}));
  EXPECT_EQ(std::filesystem::file_size(Path()), app::kMaxSettingsFileBytes - 2);
  std::string value;
  EXPECT_TRUE(ReadSetting("Sets", "NEWF", value, File(), 255));
  EXPECT_EQ(value, "DONE");
  EXPECT_FALSE(ReadSetting("Sets", "NFLD", value, File(), 255));
}

TEST_F(IniTest, ANegativeBufferSizeIsRefused) {
  WriteFileBytes(Path(), "[S]\r\nK=1\r\n");
  std::string value;
  // Only a negative size is an error. Sizes 0 and 1 are accepted in the table above and give an
  // empty value.
  EXPECT_THROW(ReadSetting("S", "K", value, File(), -1), std::out_of_range);
}

struct WriteCase {
  const char* name;
  const char* before;  // nullptr: no file
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};

TEST_F(IniTest, WriteChangesOnlyTheLineOfItsKey) {
  // A changed line is rebuilt as key=value with the key spelled as in the file, so " f1_x = 5 "
  // becomes f1_x=7. Changed and added lines end in CR LF even in a file of bare line feeds, while
  // the other lines keep their ends. That is why a value of v and CR gives K=v, CR, CR, LF.
  const WriteCase cases[] = {
      {"a new file", nullptr, "Form", "F1_X", "192", "[Form]\r\nF1_X=192\r\n"},
      {"an empty value", nullptr, "Sets", "NEWF", "", "[Sets]\r\nNEWF=\r\n"},
      {"a value replaced, the file's key name kept", "; c\r\n[form]\r\n f1_x = 5 \r\nB=2\r\n", "Form", "F1_X", "7",
       "; c\r\n[form]\r\nf1_x=7\r\nB=2\r\n"},
      {"a key added after the section's last entry", "[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n", "S", "K", "v",
       "[S]\r\nA=1\r\nK=v\r\n\r\n[T]\r\nB=2\r\n"},
      {"a key added to an empty section", "[S]\r\n[T]\r\n", "S", "K", "v", "[S]\r\nK=v\r\n[T]\r\n"},
      {"a section appended", "[S]\r\nA=1\r\n", "T", "K", "v", "[S]\r\nA=1\r\n[T]\r\nK=v\r\n"},
      {"a last line without line end", "[S]\r\nA=1", "S", "K", "v", "[S]\r\nA=1\r\nK=v\r\n"},
      {"a section appended after a last line without end", "[S]\r\nA=1", "T", "K", "v",
       "[S]\r\nA=1\r\n[T]\r\nK=v\r\n"},
      {"line feeds of other lines kept", "[S]\nA=1\n", "S", "K", "v", "[S]\nA=1\nK=v\r\n"},
      {"a value ending in a carriage return keeps it on a line-feed line", "[S]\nK=1\n", "S", "K", "v\r",
       "[S]\nK=v\r\r\n"},
      {"Shift-JIS kept byte for byte", "[S]\r\nK=\x95\x5C\r\n", "S", "K", "\x83\x5D\x95\x5C",
       "[S]\r\nK=\x83\x5D\x95\x5C\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Path());
    if (c.before) WriteFileBytes(Path(), c.before);
    EXPECT_TRUE(WriteSetting(c.section, c.key, c.value, File()));
    EXPECT_EQ(ReadFileBytes(Path()), c.after);
  }
}

TEST_F(IniTest, WriteReportsAFileItCannotWrite) {
  // A folder under the file's name makes the write fail. The second call fails for want of the
  // parent folder, which writing does not create.
  std::filesystem::create_directory(Path());
  EXPECT_FALSE(WriteSetting("S", "K", "v", File()));
  EXPECT_FALSE(WriteSetting("S", "K", "v", dir.folder() + "missing/t.ini"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

// The new file is written whole beside the old one and then takes its place:
// a write that fails at any byte, a failing flush or a failing replace leave
// the old file whole, other programs' lines included, and nothing beside it.
TEST_F(IniTest, AFailedWriteLeavesTheOldFileWholeAtEveryByte) {
  const std::string old = "; other program\r\n[Other]\r\nA=1\r\n[Sets]\r\nNEWF=OLD\r\n";
  WriteFileBytes(Path(), old);
  // One value replaces a line and the other adds one, so both kinds of change are in the bytes
  // that are interrupted below.
  const std::vector<app::SettingValue> values = {{"Sets", "NEWF", "NEW"}, {"Sets", "PAPE", "8"}};
  const std::string expected = "; other program\r\n[Other]\r\nA=1\r\n[Sets]\r\nNEWF=NEW\r\nPAPE=8\r\n";
  const auto onlyTheFile = [&] {
    std::size_t n = 0;
    // Counts the folder's entries, so a half-written temporary file left behind would show.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++n;
    return n == 1;
  };
  using Fault = FaultyFiles::Fault;
  // k is the number of bytes that still get written before the fault. The new text has 57, so k
  // from 0 to 56 cuts it at every point and has to fail.
  for (std::uint64_t k = 0; k < expected.size(); ++k) {
    FaultyFiles files(Fault::Write, k);
    ASSERT_FALSE(app::WriteSettings(values, Path(), files)) << k;
    ASSERT_EQ(ReadFileBytes(Path()), old) << k;
    ASSERT_TRUE(onlyTheFile()) << k;
  }
  for (Fault fault : {Fault::Create, Fault::Flush, Fault::Replace}) {
    FaultyFiles files(fault);
    EXPECT_FALSE(app::WriteSettings(values, Path(), files));
    EXPECT_EQ(ReadFileBytes(Path()), old);
    EXPECT_TRUE(onlyTheFile());
  }
  // With all 57 bytes allowed the fault does not strike and the write succeeds, so the failures
  // above came from the fault and not from the setup.
  FaultyFiles whole(Fault::Write, expected.size());
  EXPECT_TRUE(app::WriteSettings(values, Path(), whole));
  EXPECT_EQ(ReadFileBytes(Path()), expected);
  EXPECT_TRUE(onlyTheFile());
}

}  // namespace
}  // namespace zorvik::test
