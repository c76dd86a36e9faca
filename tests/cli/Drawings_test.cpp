/*
 * Checks how ResolveDrawings turns drawing arguments into a DrawingSet, or refuses them with a
 * UsageError. The tests build real files in a temporary folder, pass their paths as UTF-8
 * arguments and compare the Shift-JIS names, the common folder and the warnings that come back.
 * Most refusals go through one helper that looks for a piece of the message. The last two tests
 * use more drawings or a crowded folder, where files are found through a listing.
 */
#include "cli/Drawings.hpp"

#include <gtest/gtest.h>

#include "cli/Options.hpp"
#include "support/TempDir.hpp"
#include "sys/Files.hpp"

namespace zorvik::cli {
namespace {
namespace fs = std::filesystem;

// u8string gives UTF-8 on every platform, while string() would use the narrow encoding of the
// system. The cast only rereads the bytes, as char8_t and char have the same size.
std::string Utf8(const fs::path& path) {
  const std::u8string u8 = path.u8string();
  return std::string(reinterpret_cast<const char*>(u8.data()), u8.size());
}

fs::path FromUtf8(const std::string& utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// The arguments are refused with a message that holds message.
void ExpectRefused(const std::vector<std::string>& args, const std::string& message) {
  try {
    ResolveDrawings(args);
    ADD_FAILURE() << "accepted";
  } catch (const UsageError& e) {
    EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
  }
}

class Drawings : public testing::Test {
 protected:
  // Creates a small file at the folder-relative UTF-8 path and returns its
  // full path as an argument would give it.
  std::string Make(const std::string& relative) {
    const fs::path path = dir.path() / FromUtf8(relative);
    fs::create_directories(path.parent_path());
    test::WriteFileBytes(path, "x");
    return Utf8(path);
  }
  // Only spells the path and creates nothing, which suits arguments that should be missing.
  std::string Arg(const std::string& relative) { return Utf8(dir.path() / FromUtf8(relative)); }

  test::TempDir dir;
};

TEST_F(Drawings, NamesInOrderInShiftJisWithTheirFolder) {
  // c.jww is given twice and has to come back twice: neither sorting nor removal of duplicates
  // takes place.
  const std::vector<std::string> args = {Make("c.jww"), Make("A.JWW"), Make("平面図.jww"), Make("c.jww")};
  const DrawingSet set = ResolveDrawings(args);
  EXPECT_EQ(set.Names, (std::vector<std::string>{"c.jww", "A.JWW", "\x95\xBD\x96\xCA\x90\x7D.jww", "c.jww"}));
  ASSERT_FALSE(set.Folder.empty());
  EXPECT_TRUE(set.Folder.filename().empty()) << "ends in its separator";
  EXPECT_TRUE(sys::FileExists(set.Folder / sys::NativePath("\x95\xBD\x96\xCA\x90\x7D.jww")));
  EXPECT_TRUE(set.Warnings.empty());
}

TEST_F(Drawings, SkipsWhatIsNotADrawingWithAWarning) {
  // x.jww.bak is never created. It still brings only a warning, so names with another ending are
  // skipped before the file is looked for.
  const DrawingSet set = ResolveDrawings({Make("notes.txt"), Make("a.jww"), Arg("x.jww.bak")});
  EXPECT_EQ(set.Names, std::vector<std::string>{"a.jww"});
  ASSERT_EQ(set.Warnings.size(), 2u);
  EXPECT_NE(set.Warnings[0].find("notes.txt"), std::string::npos);
  EXPECT_NE(set.Warnings[1].find("x.jww.bak"), std::string::npos);
}

TEST_F(Drawings, OneFolderSpelledTwoWays) {
  // Creates sub as well, since some systems resolve sub/.. only when sub exists.
  Make("sub/keep.txt");
  Make("b.jww");
  const DrawingSet set = ResolveDrawings({Make("a.jww"), Utf8(dir.path() / "sub" / ".." / "b.jww")});
  EXPECT_EQ(set.Names.size(), 2u);
}

TEST_F(Drawings, RelativeNamesFromTheWorkingFolder) {
  Make("a.jww");
  Make("b.jww");
  const DrawingSet absolute = ResolveDrawings({Arg("a.jww")});
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  DrawingSet set;
  // The working folder belongs to the whole process. EXPECT_NO_THROW catches an exception here, so
  // the line that restores the folder is still reached.
  EXPECT_NO_THROW(set = ResolveDrawings({"a.jww", "./b.jww", "../" + Utf8(dir.path().filename()) + "/a.jww"}));
  fs::current_path(before);
  EXPECT_EQ(set.Names, (std::vector<std::string>{"a.jww", "b.jww", "a.jww"}));
  EXPECT_EQ(set.Folder, absolute.Folder);
}

TEST_F(Drawings, RefusesNamingTheArgumentAtFault) {
  fs::create_directories(dir.path() / "folder.jww");
  // Where one argument is at fault, the message quotes it in full. With two folders it also names
  // the first drawing, whose folder is the measure for the other.
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"missing", {Make("a.jww"), Arg("gone.jww")}, "cannot find drawing '" + Arg("gone.jww") + "'"},
      {"two folders", {Make("a.jww"), Make("other/b.jww")},
       "'" + Arg("other/b.jww") + "' is not in the folder of '" + Arg("a.jww") + "'"},
      {"a folder", {Arg("folder.jww")}, "'" + Arg("folder.jww") + "' is not a drawing file"},
      {"no Shift-JIS form", {Make("a.jww"), Make("caf\xC3\xA9.jww")},
       "the name of '" + Arg("caf\xC3\xA9.jww") + "' cannot be written in Shift-JIS"},
      {"nothing but other files", {Make("a.txt")}, "no drawing given"},
      {"nothing at all", {}, "no drawing given"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(c.args, c.message);
  }
}

// Many drawings are found in one listing of their folder. What the listing
// does not show as a plain file is looked up on its own, so the outcome is
// the same as with few drawings: links are followed, and the argument at
// fault is named.
TEST_F(Drawings, ManyDrawingsInOneListingOfTheirFolder) {
  std::vector<std::string> many;
  for (int i = 0; i < 12; ++i) many.push_back(Make("d" + std::to_string(i) + ".jww"));
  fs::create_directories(dir.path() / "folder.jww");
  // Adds the extra arguments after the twelve, so their names are the last ones in the result.
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = many;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };

  const DrawingSet set = ResolveDrawings(with({Make("平面図.jww"), many[3]}));
  ASSERT_EQ(set.Names.size(), 14u);
  EXPECT_EQ(set.Names[12], "\x95\xBD\x96\xCA\x90\x7D.jww");
  EXPECT_EQ(set.Names[13], "d3.jww");

  const struct {
    const char* name;
    std::string arg;
    std::string message;
  } refused[] = {
      {"missing", Arg("gone.jww"), "cannot find drawing '" + Arg("gone.jww") + "'"},
      {"a folder", Arg("folder.jww"), "'" + Arg("folder.jww") + "' is not a drawing file"},
      {"another folder", Make("other/b.jww"), "is not in the folder of"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    ExpectRefused(with({c.arg}), c.message);
  }

#ifndef _WIN32
  // A relative link target is resolved from the link's own folder, so d0.jww is found beside it,
  // while dangling.jww leads nowhere and is refused. The name reported is the link's, not its
  // target's.
  fs::create_symlink("d0.jww", dir.path() / "link.jww");
  fs::create_symlink("nowhere.jww", dir.path() / "dangling.jww");
  EXPECT_EQ(ResolveDrawings(with({Arg("link.jww")})).Names.back(), "link.jww");
  EXPECT_THROW(ResolveDrawings(with({Arg("dangling.jww")})), UsageError);
#endif
}

// A folder with many more entries than drawings is read only in part; the
// drawings beyond that part are looked up one by one.
TEST_F(Drawings, ALargeFolderIsNotReadToItsEnd) {
  for (int i = 0; i < 200; ++i) Make("notes" + std::to_string(i) + ".txt");
  std::vector<std::string> args;
  for (int i = 0; i < 8; ++i) args.push_back(Make("d" + std::to_string(i) + ".jww"));
  EXPECT_EQ(ResolveDrawings(args).Names.size(), 8u);
  // At most 32 entries come back although 200 notes and 8 drawings, 208 files, are there. Which
  // ones is up to the file system, so some drawings may not be among them.
  EXPECT_LE(sys::ListRegularFiles(dir.path(), 32).size(), 32u);
  EXPECT_EQ(sys::ListRegularFiles(dir.path(), 1000).size(), 208u);
  EXPECT_TRUE(sys::ListRegularFiles(dir.path() / "missing", 1000).empty());
}

}  // namespace
}  // namespace zorvik::cli
