// What sys/ promises the programs about folders, the kind of an entry, the
// time of a file and the names shown in messages and titles.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/TempDir.hpp"
#include "sys/Files.hpp"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace zorvik::sys {
namespace {

namespace fs = std::filesystem;

// A table of folders to make: the folders there before, the path asked for,
// and whether it is a folder afterwards. A file in the way is never turned
// into a folder, nor removed.
TEST(CreateFolder, MakesEveryMissingLevelAndRefusesAFileInTheWay) {
  const struct {
    const char* name;
    const char* path;  // UTF-8, below the test's folder
    bool made;
  } cases[] = {
      {"one new folder", "new", true},
      {"three missing levels", "a/b/c", true},
      {"a folder already there", "there", true},
      {"below a folder already there", "there/below", true},
      {"a trailing separator", "d/e/", true},
      {"names Shift-JIS cannot hold", "\xED\x95\x9C/\xF0\x9F\x99\x82", true},  // 한/🙂
      {"a file of that name", "file", false},
      {"below a file", "file/sub", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    fs::create_directory(dir.path() / "there");
    test::WriteFileBytes(dir.path() / "file", "content");
    const fs::path folder = dir.path() / PathFromUtf8(c.path);
    EXPECT_EQ(CreateFolder(folder), c.made);
    EXPECT_EQ(KindOf(folder) == EntryKind::Folder, c.made);
    EXPECT_EQ(test::ReadFileBytes(dir.path() / "file"), "content");
  }
}

// What a path names decides whether a whole file may take its place: a
// missing entry or a file may be replaced, a folder or a device never.
TEST(KindOf, AndWhatCheckReplaceableRefuses) {
  const std::function<void(const fs::path&)> nothing = [](const fs::path&) {};
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    EntryKind kind;
    const char* refusal;  // nullptr: replaceable
  } cases[] = {
      {"nothing there", nothing, EntryKind::None, nullptr},
      {"a file", [](const fs::path& p) { test::WriteFileBytes(p, "x"); }, EntryKind::File, nullptr},
      {"an empty file", [](const fs::path& p) { test::WriteFileBytes(p, ""); }, EntryKind::File, nullptr},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, EntryKind::Folder,
       "a folder of that name is there"},
#ifndef _WIN32
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, EntryKind::Other,
       "something that is not a file (a device or a pipe) is there"},
      {"a link to a file", [](const fs::path& p) {
         test::WriteFileBytes(p.parent_path() / "target", "x");
         fs::create_symlink("target", p);
       },
       EntryKind::File, nullptr},
      {"a link to a folder", [](const fs::path& p) {
         fs::create_directory(p.parent_path() / "target");
         fs::create_directory_symlink("target", p);
       },
       EntryKind::Folder, "a folder of that name is there"},
      {"a link to nothing", [](const fs::path& p) { fs::create_symlink("missing", p); }, EntryKind::None, nullptr},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const fs::path path = dir.path() / "INDEX.JWW";
    c.make(path);
    EXPECT_EQ(KindOf(path), c.kind);
    if (!c.refusal) {
      EXPECT_NO_THROW(CheckReplaceable(path));
      continue;
    }
    try {
      CheckReplaceable(path);
      ADD_FAILURE() << "replaceable";
    } catch (const FileError& e) {
      EXPECT_EQ(e.step, FileError::Step::Create);
      EXPECT_EQ(e.file, path);
      EXPECT_EQ(e.reason, c.refusal);
    }
  }
}

#ifndef _WIN32
TEST(KindOf, ADeviceIsNeitherFileNorFolder) {
  EXPECT_EQ(KindOf("/dev/null"), EntryKind::Other);
  EXPECT_THROW(CheckReplaceable("/dev/null"), FileError);
}
#endif

// The window takes the settings file written last: times of two files
// compare as the files were written, and a file written again is newer.
// Only a plain file is opened for reading: a folder, or a pipe that would
// keep open() waiting for a writer, is refused with its name, before it is
// opened, whether named itself or through a link.
TEST(InputFile, ReadsOnlyAPlainFile) {
  test::TempDir dir;
  test::WriteFileBytes(dir.path() / "file", "content");
  fs::create_directory(dir.path() / "folder");
#ifndef _WIN32
  ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  fs::create_symlink("pipe", dir.path() / "link to the pipe");
  fs::create_symlink("file", dir.path() / "link to the file");
#endif
  const struct {
    const char* name;
    const char* reason;  // nothing for a file that is read
  } cases[] = {
      {"file", nullptr},
      {"folder", "it is a folder, not a file"},
#ifndef _WIN32
      {"pipe", "it is a pipe, not a file"},
      {"link to the pipe", "it is a pipe, not a file"},
      {"link to the file", nullptr},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir.path() / c.name;
    try {
      InputFile file(path);
      char bytes[16];
      EXPECT_EQ(std::string(bytes, file.Read(bytes, sizeof bytes)), "content");
      EXPECT_EQ(c.reason, nullptr);
    } catch (const FileError& e) {
      ASSERT_NE(c.reason, nullptr) << e.what();
      EXPECT_EQ(e.step, FileError::Step::Read);
      EXPECT_EQ(std::string(e.what()), "cannot read " + Utf8Path(path) + ": " + c.reason);
    }
  }
}

TEST(LastWriteTime, OrdersFilesAsTheyWereWritten) {
  test::TempDir dir;
  const fs::path older = dir.path() / "older.ini", newer = dir.path() / "newer.ini";
  test::WriteFileBytes(older, "a");
  test::WriteFileBytes(newer, "b");
  const fs::file_time_type then = fs::last_write_time(older) - std::chrono::hours(24);
  fs::last_write_time(older, then);
  fs::last_write_time(newer, then + std::chrono::seconds(2));

  const std::optional<std::int64_t> olderTime = LastWriteTime(older), newerTime = LastWriteTime(newer);
  ASSERT_TRUE(olderTime && newerTime);
  EXPECT_LT(*olderTime, *newerTime);
  fs::last_write_time(newer, then);
  EXPECT_EQ(LastWriteTime(newer), olderTime);
  test::WriteFileBytes(older, "written again");
  EXPECT_GT(LastWriteTime(older), LastWriteTime(newer));

  EXPECT_EQ(LastWriteTime(dir.path() / "missing.ini"), std::nullopt);
  EXPECT_TRUE(LastWriteTime(dir.path()).has_value()) << "a folder has a time too";
}

// Names as a picture's title shows them: always valid UTF-8, each stretch
// that cannot be read counted (added to what the counter held).
TEST(DisplayPath, AlwaysUtf8WithTheReplacementsCounted) {
  const struct {
    const char* name;
    fs::path::string_type path;
    std::string shown;
    std::size_t replaced;
  } cases[] = {
#ifdef _WIN32
      {"plain letters", L"plan.jww", "plan.jww", 0},
      {"Japanese", L"\x5E73\x9762\x56F3.jww", "\xE5\xB9\xB3\xE9\x9D\xA2\xE5\x9B\xB3.jww", 0},
      {"a surrogate pair", L"a\xD83D\xDE00", "a\xF0\x9F\x98\x80", 0},
      {"a lone high surrogate", L"a\xD800.jww", "a\xEF\xBF\xBD.jww", 1},
      {"two lone surrogates, low before high", L"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
#else
      {"plain letters", "plan.jww", "plan.jww", 0},
      {"UTF-8", "\xE5\xB9\xB3\xE9\x9D\xA2\xE5\x9B\xB3.jww", "\xE5\xB9\xB3\xE9\x9D\xA2\xE5\x9B\xB3.jww", 0},
      {"Shift-JIS, as archives from Japanese Windows unpack", "\x95\xBD\x96\xCA\x90\x7D.jww",
       "\xE5\xB9\xB3\xE9\x9D\xA2\xE5\x9B\xB3.jww", 0},
      {"a lead byte at the end", "a\x95", "a\xEF\xBF\xBD", 1},
      {"bytes neither form has, between letters", "a\xFF" "b\xFD" "c", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c", 2},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t replaced = 1;
    EXPECT_EQ(DisplayPath(fs::path(c.path), &replaced), c.shown);
    EXPECT_EQ(replaced, 1 + c.replaced);
    EXPECT_EQ(DisplayPath(fs::path(c.path), nullptr), c.shown);
  }
}

}  // namespace
}  // namespace zorvik::sys
