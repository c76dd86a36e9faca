/*
 * Writes drawings to real files in a temporary folder and checks both the file and what else is
 * left in the folder. Successful writes are read back or compared by their bytes. For the failing
 * ones the tests put an older file or a folder in the way, make the write break off, and then
 * expect the target unchanged and no other file beside it. The error text is checked too, as it is
 * what the caller gets to see.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "jww/writer.hpp"
#include "support/Documents.hpp"
#include "support/JwwReader.hpp"
#include "support/TempDir.hpp"
#include "sys/Files.hpp"

namespace zorvik::jww {
namespace {

namespace fs = std::filesystem;
using test::AddText;

// Sorted, because a directory iterator gives its entries in no fixed order and the tests compare
// whole lists.
std::vector<std::string> FolderContent(const test::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WriteJwwFile, RoundTripAtEveryVersion) {
  test::TempDir dir;
  Document doc = test::SizedDocument();
  AddText(doc, "a.jww");
  AddText(doc, "^@BMa.jww,144.5");
  for (std::int32_t v : kVersions) {
    // The same path each time, so from the second version on the write also replaces a file.
    const std::string path = dir.folder() + "INDEX.JWW";
    std::string error;
    ASSERT_TRUE(WriteJwwFile(doc, path, v, &error)) << v << ": " << error;
    const auto read = test::ReadJww(test::ReadFileBytes(dir.path() / "INDEX.JWW"));
    EXPECT_EQ(read.version, v);
    ASSERT_EQ(read.entities.size(), 2u);
    EXPECT_EQ(std::get<Text>(read.entities[1].record).Text, "^@BMa.jww,144.5");
    EXPECT_EQ(FolderContent(dir), std::vector<std::string>{"INDEX.JWW"}) << "no temporary file stays";
  }
}

TEST(WriteJwwFile, HeaderThenBodyAtVersion700) {
  test::TempDir dir;
  Document doc = test::SizedDocument();
  AddText(doc, "a.jww");
  ASSERT_TRUE(WriteJwwFile(doc, dir.folder() + "X.JWW", 700));
  const std::string bytes = test::ReadFileBytes(dir.path() / "X.JWW");
  EXPECT_EQ(test::ReadJww(bytes).headerSize, 14095u);
  // The length is given because the zero byte would otherwise end the literal after one character.
  EXPECT_EQ(bytes.substr(14095, 2), std::string("\x01\x00", 2));
}

TEST(WriteJwwFile, ShiftJisFileName) {
  test::TempDir dir;
  Document doc = test::SizedDocument();
  // The second byte of this character, 5C, equals a backslash; code that splits the path byte by
  // byte would cut the name there.
  ASSERT_TRUE(WriteJwwFile(doc, dir.folder() + "\x95\x5C.jww", 700));  // 表.jww
  EXPECT_TRUE(sys::FileExists(dir.folder() + "\x95\x5C.jww"));
  EXPECT_EQ(FolderContent(dir).size(), 1u);
}

TEST(WriteJwwFile, ReplacesAnExistingFile) {
  test::TempDir dir;
  test::WriteFileBytes(dir.path() / "X.JWW", "old");
  Document doc = test::SizedDocument();
  ASSERT_TRUE(WriteJwwFile(doc, dir.folder() + "X.JWW", 220));
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "X.JWW").size(), 4037u + 4);
}

TEST(WriteJwwFile, AFailedWriteLeavesThePreviousFileAtEveryByte) {
  test::TempDir dir;
  Document doc = test::SizedDocument();
  AddText(doc, "a");
  // Written to memory first, to learn how many bytes a complete file has.
  MemorySink full;
  WriteJwwStream(doc, full, 220);
  const std::string path = dir.folder() + "X.JWW";
  test::WriteFileBytes(dir.path() / "X.JWW", "previous");

  // k is the number of bytes the sink takes before it fails, from none at all to one short of the
  // full file.
  for (std::uint64_t k = 0; k < full.bytes.size(); ++k) {
    std::string error;
    const bool written = WriteJwwFileWith(doc, path, 220, &error, [k](ByteSink& file) {
      return std::make_unique<FailingSink>(file, k);
    });
    ASSERT_FALSE(written) << k;
    ASSERT_EQ(error, "cannot write " + path + ": the disk is full") << k;
    ASSERT_EQ(test::ReadFileBytes(dir.path() / "X.JWW"), "previous") << k;
    ASSERT_EQ(FolderContent(dir), std::vector<std::string>{"X.JWW"}) << k;
  }
  // With room for exactly the full size the write succeeds, which shows that the failures above
  // came from the limit alone.
  EXPECT_TRUE(WriteJwwFileWith(doc, path, 220, nullptr, [&](ByteSink& file) {
    return std::make_unique<FailingSink>(file, full.bytes.size());
  }));
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "X.JWW"), full.bytes);
}

TEST(WriteJwwFile, MissingFolderRaisesAndLeavesNothing) {
  test::TempDir dir;
  Document doc = test::SizedDocument();
  // A missing folder is reported by an exception, unlike the other failures here, which return
  // false and fill in the error.
  EXPECT_THROW(WriteJwwFile(doc, dir.folder() + "none/X.JWW", 700), sys::FileError);
  EXPECT_TRUE(FolderContent(dir).empty());
}

TEST(WriteJwwFile, RefusedDocumentCreatesNothing) {
  test::TempDir dir;
  test::WriteFileBytes(dir.path() / "X.JWW", "previous");
  Document doc = test::SizedDocument();
  AddText(doc, "a");
  // The document has one text, at index 0, so this reference points past the end and the drawing
  // is refused.
  doc.EntityList[0].Index = 7;
  std::string error;
  EXPECT_FALSE(WriteJwwFile(doc, dir.folder() + "X.JWW", 700, &error));
  EXPECT_NE(error.find("Texts index 7 out of range"), std::string::npos) << error;
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "X.JWW"), "previous");
  EXPECT_EQ(FolderContent(dir), std::vector<std::string>{"X.JWW"});
}

TEST(WriteJwwFile, ATargetThatCannotBeReplacedIsKeptAndTheReasonNamed) {
  test::TempDir dir;
  // A folder with the target's name lets the write get as far as replacing the file and fail only
  // there.
  fs::create_directory(dir.path() / "X.JWW");
  Document doc = test::SizedDocument();
  std::string error;
  EXPECT_FALSE(WriteJwwFile(doc, dir.folder() + "X.JWW", 700, &error));
  const std::string prefix = "cannot write " + dir.folder() + "X.JWW: cannot replace the file: ";
  // Only the fixed part is compared word for word, since the reason after it comes from the system
  // and differs between platforms.
  ASSERT_EQ(error.substr(0, prefix.size()), prefix);
  EXPECT_NE(error.substr(prefix.size()), std::strerror(0)) << "the reason is the system's, not a stale one";
  EXPECT_TRUE(fs::is_directory(dir.path() / "X.JWW"));
  EXPECT_EQ(FolderContent(dir), std::vector<std::string>{"X.JWW"});
}

// Shows that the bytes depend neither on the file name nor on the document having been written
// before.
TEST(WriteJwwFile, SameDocumentTwiceSameFile) {
  test::TempDir dir;
  Document doc = test::SizedDocument();
  AddText(doc, "a");
  ASSERT_TRUE(WriteJwwFile(doc, dir.folder() + "A.JWW", 600));
  ASSERT_TRUE(WriteJwwFile(doc, dir.folder() + "B.JWW", 600));
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "A.JWW"), test::ReadFileBytes(dir.path() / "B.JWW"));
}

}  // namespace
}  // namespace zorvik::jww
