// Names compared as the file system compares them: which paths lead to one
// file, and the name a path gives the file it creates.
#include <gtest/gtest.h>

#include "support/TempDir.hpp"
#include "sys/Files.hpp"

namespace zorvik::sys {
namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

TEST(StoredPath, WindowsDropsTrailingDotsAndSpacesOfTheLastPart) {
  struct Case {
    const char* path;
    const char* windows;
  } const cases[] = {
      {"a.jww.", "a.jww"},       {"a.jww ", "a.jww"},         {"a.jww. .", "a.jww"},
      {"dir./a.jww", "dir./a.jww"}, {"a.svg", "a.svg"},       {"..", ".."},
      {"...", "..."},            {"sub/INDEX.BAK  ", "sub/INDEX.BAK"},
  };
  for (const Case& c : cases) {
    const fs::path expected = PathFromUtf8(kWindows ? c.windows : c.path).make_preferred();
    EXPECT_EQ(StoredPath(PathFromUtf8(c.path).make_preferred()), expected) << c.path;
  }
}

TEST(SameFile, ByIdentityWhenBothAreThereAndByTheSystemsNamesOtherwise) {
  test::TempDir dir;
  const fs::path folder = dir.path();
  fs::create_directory(folder / "sub");
  test::WriteFileBytes(folder / "a.jww", "drawing");
  test::WriteFileBytes(folder / "b.jww", "another");
  struct Case {
    const char* a;
    const char* b;
    bool windows, elsewhere;
  } const cases[] = {
      {"a.jww", "a.jww", true, true},
      {"a.jww", "sub/../a.jww", true, true},
      {"a.jww", "b.jww", false, false},
      // Windows opens a.jww by these names; elsewhere they are other files.
      {"a.jww", "a.jww.", true, false},
      {"a.jww", "a.jww ", true, false},
      {"a.jww", "A.JWW", true, false},
      // Neither is there: the names decide.
      {"INDEX.BAK", "sub/../INDEX.BAK", true, true},
      {"INDEX.BAK", "index.bak. ", true, false},
      {"INDEX.BAK", "sub/INDEX.BAK", false, false},
      {"INDEX.BAK", "INDEX.BAK2", false, false},
  };
  for (const Case& c : cases) {
    const fs::path a = folder / PathFromUtf8(c.a), b = folder / PathFromUtf8(c.b);
    EXPECT_EQ(SameFile(a, b), kWindows ? c.windows : c.elsewhere) << c.a << " | " << c.b;
    EXPECT_EQ(SameFile(b, a), kWindows ? c.windows : c.elsewhere) << c.b << " | " << c.a;
  }
}

#ifndef _WIN32
TEST(SameFile, ALinkLeadsToTheFileItNames) {
  test::TempDir dir;
  test::WriteFileBytes(dir.path() / "a.jww", "drawing");
  fs::create_symlink("a.jww", dir.path() / "a.svg");
  fs::create_hard_link(dir.path() / "a.jww", dir.path() / "hard.svg");
  EXPECT_TRUE(SameFile(dir.path() / "a.svg", dir.path() / "a.jww"));
  EXPECT_TRUE(SameFile(dir.path() / "hard.svg", dir.path() / "a.jww"));
  // A bare name is in the working folder.
  const fs::path here = fs::current_path();
  fs::current_path(dir.path());
  EXPECT_TRUE(SameFile("INDEX.BAK", dir.path() / "INDEX.BAK"));
  EXPECT_TRUE(SameFile("a.jww", dir.path() / "a.jww"));
  fs::current_path(here);
}
#endif

}  // namespace
}  // namespace zorvik::sys
