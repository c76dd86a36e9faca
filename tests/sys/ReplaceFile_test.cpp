// The replace of a file when its last steps fail: what stays on the disk and
// what the error says.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "support/TempDir.hpp"
#include "sys/Files.hpp"

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace zorvik::sys {
namespace {

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(Utf8Path(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

class Replace : public testing::Test {
 protected:
  void SetUp() override {
    test::WriteFileBytes(Target(), "previous");
    test::WriteFileBytes(Backup(), "older");
  }
  fs::path Target() const { return dir.path() / "X.JWW"; }
  fs::path Backup() const { return dir.path() / "X.BAK"; }
  void Write(FileSystem& files) {
    ReplaceFileWith(files, Target(), Backup(), [](OutputFile& file) { file.Write("new", 3); });
  }

  test::TempDir dir;
};

// While the backup is made and the new file put in place, the old file
// keeps its name (where the file system takes hard links), and nothing is
// left over but the file and its backup: whether an older backup is there,
// missing, or the old file itself by another name.
fs::path seenTarget;
std::optional<std::string> seenAtBackup;
void SeeTheTarget(ReplaceStep step) {
  if (step == ReplaceStep::BackedUp)
    seenAtBackup = FileExists(seenTarget) ? std::optional(test::ReadFileBytes(seenTarget)) : std::nullopt;
}

TEST_F(Replace, TheOldFileKeepsItsNameWhileItBecomesTheBackup) {
  const struct {
    const char* name;
    std::function<void(const fs::path& target, const fs::path& backup)> before;
  } cases[] = {
      {"an older backup there", [](const fs::path&, const fs::path&) {}},
      {"no backup yet", [](const fs::path&, const fs::path& backup) { fs::remove(backup); }},
      {"the backup the old file by another name",
       [](const fs::path& target, const fs::path& backup) {
         fs::remove(backup);
         fs::create_hard_link(target, backup);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFileBytes(Target(), "previous");
    test::WriteFileBytes(Backup(), "older");
    c.before(Target(), Backup());
    seenTarget = Target();
    seenAtBackup.reset();
    SetReplaceStepHook(SeeTheTarget);
    Write(TheFileSystem());
    SetReplaceStepHook(nullptr);
#ifndef _WIN32
    EXPECT_EQ(seenAtBackup, "previous");
#endif
    EXPECT_EQ(test::ReadFileBytes(Target()), "new");
    EXPECT_EQ(test::ReadFileBytes(Backup()), "previous");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"X.BAK", "X.JWW"}));
  }
}

// The old file became the backup, then the new one could not take its
// place: the new file is all there is of it, so it stays where the message
// says.
TEST_F(Replace, ANewFileThatCannotTakeThePlaceStaysWhereTheMessageSays) {
  struct FailsAfterTheBackup : FileSystem {
    void Replace(const fs::path& target, const fs::path& replacement, const fs::path& backup) override {
      fs::rename(target, backup);
      replaced = replacement;
      throw FileError(FileError::Step::Replace, target, "the test's fault");
    }
    fs::path replaced;
  } files;
  try {
    Write(files);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.step, FileError::Step::Replace);
    EXPECT_EQ(std::string(e.what()), "cannot put in place " + Utf8Path(Target()) +
                                         ": the test's fault; the new file is kept as " + Utf8Path(files.replaced));
  }
  EXPECT_EQ(test::ReadFileBytes(files.replaced), "new");
  EXPECT_EQ(test::ReadFileBytes(Backup()), "previous");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"X.BAK", Utf8Path(files.replaced.filename())}));
}

// Failing before anything moved, the new file goes and both old ones stay.
TEST_F(Replace, ANewFileThatCannotTakeThePlaceOfAnUntouchedOneGoes) {
  struct FailsFirst : FileSystem {
    void Replace(const fs::path& target, const fs::path&, const fs::path&) override {
      throw FileError(FileError::Step::Replace, target, "the test's fault");
    }
  } files;
  EXPECT_THROW(Write(files), FileError);
  EXPECT_EQ(test::ReadFileBytes(Target()), "previous");
  EXPECT_EQ(test::ReadFileBytes(Backup()), "older");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"X.BAK", "X.JWW"}));
}

#ifdef __linux__
// Sets or clears the immutable flag (chattr +i); false where that is not
// allowed (it takes CAP_LINUX_IMMUTABLE) or the file system has no flags.
bool SetImmutable(const fs::path& file, bool on) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

// An immutable file can be neither moved nor replaced: the message names the
// file that holds, not the backup that was never touched.
TEST_F(Replace, AnImmutableFileIsNamedAsTheOneThatHolds) {
  for (const bool oldFile : {true, false}) {
    SCOPED_TRACE(oldFile ? "the old file immutable" : "the backup immutable");
    const fs::path held = oldFile ? Target() : Backup();
    if (!SetImmutable(held, true)) GTEST_SKIP() << "this user cannot mark a file immutable";
    try {
      Write(TheFileSystem());
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.step, oldFile ? FileError::Step::ReadOnly : FileError::Step::Backup);
      EXPECT_EQ(e.file, held);
      EXPECT_NE(std::string(e.what()).find("immutable"), std::string::npos) << e.what();
    }
    SetImmutable(held, false);
    EXPECT_EQ(test::ReadFileBytes(Target()), "previous");
    EXPECT_EQ(test::ReadFileBytes(Backup()), "older");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"X.BAK", "X.JWW"}));
  }
}
#endif

}  // namespace
}  // namespace zorvik::sys
