/*
 * Checks the writing of whole files: what ends up in the folder after success and after each kind
 * of failure. A document or version that is refused, a full sink or lack of memory makes
 * WriteJwwFile return false with a message, while a failing step of the file system raises
 * sys::FileError. The new drawing is made in a temporary file and takes the target's place only
 * when complete, and an old drawing becomes the backup. Most tests therefore compare the folder's
 * whole content as well as the target, so that a leftover file is noticed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <new>

#include "jww/Reader.hpp"
#include "jww/Writer.hpp"
#include "support/Documents.hpp"
#include "support/FaultyFiles.hpp"
#include "support/JwwReader.hpp"
#include "support/TempDir.hpp"
#include "sys/Files.hpp"

namespace zorvik::jww {
namespace {

namespace fs = std::filesystem;
using test::AddText;

// The names are sorted because a directory iterator gives them in no fixed order, and the callers
// compare whole lists.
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
    // The name is the same for every version, so from the second round on the write also replaces
    // an existing drawing.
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

TEST(WriteJwwFile, ADefaultDocumentWithItsTablesIsReadable) {
  // Nothing set but the tables' lengths: no signature, no entities.
  test::TempDir dir;
  Document doc;
  SizeDocumentTables(doc);
  for (std::int32_t v : kVersions) {
    const fs::path path = dir.path() / "DEFAULT.JWW";
    std::string error;
    ASSERT_TRUE(WriteJwwFile(doc, path, v, &error)) << v << ": " << error;
    const std::string bytes = test::ReadFileBytes(path);
    // The signature is written although the document's own is empty, and it is there again when
    // the file is read back.
    EXPECT_EQ(bytes.substr(0, 8), "JwwData.") << v;
    const test::ReadDrawing tests = test::ReadJww(bytes);
    EXPECT_EQ(tests.version, v);
    EXPECT_TRUE(tests.entities.empty() && tests.blockDefs.empty()) << v;
    Document read;
    ReadReport report;
    ASSERT_NO_THROW(ReadJwwFile(path, read, &report)) << v;
    EXPECT_EQ(report.Version, v);
    EXPECT_EQ(read.Header.Signature, "JwwData.") << v;
    EXPECT_TRUE(read.EntityList.empty()) << v;
  }
}

// An empty Document is not yet writable; its tables must be given their lengths first. The check
// comes before any file is created, so the folder stays empty.
TEST(WriteJwwFile, ADocumentWithoutTablesIsRefusedAndNothingWritten) {
  test::TempDir dir;
  Document doc;
  std::string error;
  EXPECT_FALSE(WriteJwwFile(doc, dir.path() / "EMPTY.JWW", 700, &error));
  EXPECT_EQ(error, "LayerGroups has 0 entries, the header needs 16");
  EXPECT_TRUE(FolderContent(dir).empty());
}

TEST(WriteJwwFile, HeaderThenBodyAtVersion700) {
  test::TempDir dir;
  Document doc = test::SizedDocument();
  AddText(doc, "a.jww");
  ASSERT_TRUE(WriteJwwFile(doc, dir.folder() + "X.JWW", 700));
  const std::string bytes = test::ReadFileBytes(dir.path() / "X.JWW");
  // At version 700 the header takes 14095 bytes, so the body starts at that offset with the entity
  // count, 01 00 for one text.
  EXPECT_EQ(test::ReadJww(bytes).headerSize, 14095u);
  EXPECT_EQ(bytes.substr(14095, 2), std::string("\x01\x00", 2));
}

TEST(WriteJwwFile, ShiftJisFileName) {
  test::TempDir dir;
  Document doc = test::SizedDocument();
  // The second byte of this character, 5C, is also the code of the backslash. Taken as a separator
  // it would split the name, so the bytes must be converted as Shift-JIS before they join the
  // path.
  ASSERT_TRUE(WriteJwwFile(doc, dir.path() / sys::NativePath("\x95\x5C.jww"), 700));  // 表.jww
  EXPECT_TRUE(fs::is_regular_file(dir.path() / fs::path(u8"表.jww")));
  EXPECT_EQ(FolderContent(dir).size(), 1u);
}

TEST(WriteJwwFile, ReplacesAnExistingFile) {
  test::TempDir dir;
  test::WriteFileBytes(dir.path() / "X.JWW", "old");
  Document doc = test::SizedDocument();
  ASSERT_TRUE(WriteJwwFile(doc, dir.folder() + "X.JWW", 220));
  // At version 220 the header has 4037 bytes and the empty body four zero bytes. The exact size
  // also shows that nothing of the old file remains.
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "X.JWW").size(), 4037u + 4);
}

// A folder holding an index drawing and its backup from earlier runs.
struct Previous {
  // The two files hold different words, so a drawing moved over the backup, or only half put back,
  // can be told from an untouched pair.
  test::TempDir dir;
  Previous() {
    test::WriteFileBytes(dir.path() / "X.JWW", "previous");
    test::WriteFileBytes(dir.path() / "X.BAK", "older");
  }
  fs::path Target() const { return dir.path() / "X.JWW"; }
  fs::path Backup() const { return dir.path() / "X.BAK"; }
  // Both files as they were, and nothing else in the folder.
  void ExpectUntouched(const std::string& context) const {
    EXPECT_EQ(test::ReadFileBytes(Target()), "previous") << context;
    EXPECT_EQ(test::ReadFileBytes(Backup()), "older") << context;
    EXPECT_EQ(FolderContent(dir), (std::vector<std::string>{"X.BAK", "X.JWW"})) << context;
  }
};

// Memory running out while the bytes are made is said in words, once, and
// leaves both files as they were.
TEST(WriteJwwFile, OutOfMemoryIsSaidSo) {
  struct OutOfMemory : ByteSink {
    void Write(const char*, std::size_t) override { throw std::bad_alloc(); }
  };
  Previous previous;
  Document doc = test::SizedDocument();
  std::string error;
  // The function wraps the file's sink in another one, and this one ignores the file and throws at
  // the first write. The exception must not reach the caller; it becomes false and a message.
  EXPECT_FALSE(WriteJwwFileWith(
      doc, previous.Target(), 700, &error, [](ByteSink&) { return std::make_unique<OutOfMemory>(); },
      {.Backup = previous.Backup()}));
  EXPECT_EQ(error, "not enough memory to write it");
  previous.ExpectUntouched("out of memory");
}

TEST(WriteJwwFile, AFailedWriteLeavesThePreviousFileAndBackupAtEveryByte) {
  Previous previous;
  Document doc = test::SizedDocument();
  AddText(doc, "a");
  MemorySink full;
  WriteJwwStream(doc, full, 220);
  const std::string path = previous.dir.folder() + "X.JWW";

  // The sink fails after k bytes, for each k from 0 to one less than the full size. The backup
  // must therefore wait until all bytes are written, or the older backup would be lost at some k.
  for (std::uint64_t k = 0; k < full.bytes.size(); ++k) {
    std::string error;
    const bool written = WriteJwwFileWith(
        doc, path, 220, &error, [k](ByteSink& file) { return std::make_unique<FailingSink>(file, k); },
        {.Backup = previous.Backup()});
    ASSERT_FALSE(written) << k;
    ASSERT_EQ(error, "the disk is full") << k;
    previous.ExpectUntouched(std::to_string(k));
    // ExpectUntouched only records its failures, so this stops the loop at the first bad k instead
    // of repeating the report for thousands of bytes.
    if (::testing::Test::HasFailure()) return;
  }
  // A limit of exactly the full size lets every byte through, which shows that the failures above
  // came from the limit alone.
  EXPECT_TRUE(WriteJwwFileWith(
      doc, path, 220, nullptr,
      [&](ByteSink& file) { return std::make_unique<FailingSink>(file, full.bytes.size()); },
      {.Backup = previous.Backup()}));
  EXPECT_EQ(test::ReadFileBytes(previous.Target()), full.bytes);
  EXPECT_EQ(test::ReadFileBytes(previous.Backup()), "previous") << "the old drawing is the backup";
  EXPECT_EQ(FolderContent(previous.dir), (std::vector<std::string>{"X.BAK", "X.JWW"}));
}

// Each fault strikes one step, and the exception must name that step and the file the user knows:
// X.BAK for the backup and X.JWW for the others, never the temporary file. Both old files must be
// in place even when the last step, the replacing, fails.
TEST(WriteJwwFile, EveryFailingFileStepLeavesThePreviousFileAndBackup) {
  using Fault = test::FaultyFiles::Fault;
  using Step = sys::FileError::Step;
  const struct {
    Fault fault;
    Step step;
    const char* file;
  } cases[] = {
      {Fault::Create, Step::Create, "X.JWW"}, {Fault::Write, Step::Write, "X.JWW"},
      {Fault::Flush, Step::Flush, "X.JWW"},   {Fault::Backup, Step::Backup, "X.BAK"},
      {Fault::Replace, Step::Replace, "X.JWW"},
  };
  for (const auto& c : cases) {
    const std::string context = std::to_string(static_cast<int>(c.fault));
    Previous previous;
    Document doc = test::SizedDocument();
    test::FaultyFiles files(c.fault);
    try {
      WriteJwwFileWith(doc, previous.Target(), 700, nullptr, nullptr, {.Backup = previous.Backup(), .Files = &files});
      ADD_FAILURE() << context << ": written";
    } catch (const sys::FileError& e) {
      EXPECT_EQ(e.step, c.step) << context;
      EXPECT_EQ(e.file, previous.dir.path() / c.file) << context;
    }
    previous.ExpectUntouched(context);
  }
}

// A backup that cannot be replaced (here a folder of that name; on Windows
// also a backup another program holds open): the old drawing keeps its place
// and the new one is not written.
TEST(WriteJwwFile, TheBackupStepWhenTheRenameToBakFails) {
  Previous previous;
  fs::remove(previous.Backup());
  // A folder with a file in it cannot be replaced by renaming a file onto it, so the backup step
  // fails without any injected fault. The file inside also shows that the folder was not cleared
  // to make room.
  fs::create_directory(previous.Backup());
  test::WriteFileBytes(previous.Backup() / "inside", "kept");
  Document doc = test::SizedDocument();
  try {
    WriteJwwFile(doc, previous.Target(), 700, nullptr, previous.Backup());
    ADD_FAILURE() << "written";
  } catch (const sys::FileError& e) {
    EXPECT_EQ(e.step, sys::FileError::Step::Backup);
    EXPECT_EQ(e.file, previous.Backup());
    EXPECT_FALSE(e.reason.empty());
  }
  EXPECT_EQ(test::ReadFileBytes(previous.Target()), "previous");
  EXPECT_EQ(test::ReadFileBytes(previous.Backup() / "inside"), "kept");
  EXPECT_EQ(FolderContent(previous.dir), (std::vector<std::string>{"X.BAK", "X.JWW"}));
}

// The first write finds no old drawing and must not fail or leave an empty backup. The text added
// between the writes makes the two drawings differ, so the backup can be recognised as the first
// one.
TEST(WriteJwwFile, TheOldDrawingBecomesTheBackupOnlyWhenThereIsOne) {
  test::TempDir dir;
  Document doc = test::SizedDocument();
  ASSERT_TRUE(WriteJwwFile(doc, dir.path() / "X.JWW", 700, nullptr, dir.path() / "X.BAK"));
  EXPECT_EQ(FolderContent(dir), std::vector<std::string>{"X.JWW"});
  const std::string first = test::ReadFileBytes(dir.path() / "X.JWW");
  AddText(doc, "a");
  ASSERT_TRUE(WriteJwwFile(doc, dir.path() / "X.JWW", 700, nullptr, dir.path() / "X.BAK"));
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "X.BAK"), first);
  EXPECT_NE(test::ReadFileBytes(dir.path() / "X.JWW"), first);
}

TEST(WriteJwwFile, TheTemporaryFileHasAShortNameOfItsOwn) {
  test::TempDir dir;
  auto file = sys::TheFileSystem().CreateTemporary(dir.path(), dir.path() / "X.JWW");
  const std::string name = file->Path().filename().string();
  // The fixed parts take 3 + 4 characters, which leaves 8 that vary. The length does not depend on
  // the target's name.
  EXPECT_EQ(name.size(), 15u) << name;
  EXPECT_TRUE(name.starts_with("~zv") && name.ends_with(".tmp")) << name;
  EXPECT_EQ(file->Path().parent_path(), dir.path());
  // The first temporary file is still held here, so the same folder and target must give a second
  // name.
  auto second = sys::TheFileSystem().CreateTemporary(dir.path(), dir.path() / "X.JWW");
  EXPECT_NE(second->Path(), file->Path());
}

// A name of 245 characters: the final name fits a file name's 255, and so
// must every file written on the way.
TEST(WriteJwwFile, ALongNameWrites) {
  test::TempDir dir;
  Document doc = test::SizedDocument();
  // With its ending the name has 249 characters, leaving six below the limit of 255. A temporary
  // name made by adding a longer ending to it could not be created.
  const fs::path path = dir.path() / (std::string(245, 'n') + ".JWW");
  test::WriteFileBytes(path, "previous");
  ASSERT_TRUE(WriteJwwFile(doc, path, 700, nullptr, dir.path() / (std::string(245, 'n') + ".BAK")));
  EXPECT_EQ(FolderContent(dir).size(), 2u);
}

// A folder that does not exist is a failure of the file system and not of the document, so it is
// raised and not returned as false. The folder is not created on the way.
TEST(WriteJwwFile, MissingFolderRaisesAndLeavesNothing) {
  test::TempDir dir;
  Document doc = test::SizedDocument();
  EXPECT_THROW(WriteJwwFile(doc, dir.folder() + "none/X.JWW", 700), sys::FileError);
  EXPECT_TRUE(FolderContent(dir).empty());
}

TEST(WriteJwwFile, RefusedDocumentCreatesNothing) {
  test::TempDir dir;
  test::WriteFileBytes(dir.path() / "X.JWW", "previous");
  Document doc = test::SizedDocument();
  AddText(doc, "a");
  // The document holds one text, so 0 is its only valid index.
  doc.EntityList[0].Index = 7;
  std::string error;
  EXPECT_FALSE(WriteJwwFile(doc, dir.folder() + "X.JWW", 700, &error));
  EXPECT_NE(error.find("Texts index 7 out of range"), std::string::npos) << error;
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "X.JWW"), "previous");
  EXPECT_EQ(FolderContent(dir), std::vector<std::string>{"X.JWW"});
}

TEST(WriteJwwFile, ANumberBetweenVersionsIsRefused) {
  test::TempDir dir;
  Document doc = test::SizedDocument();
  // 221 and 410 lie between known versions, 0 and 701 outside them. None is rounded to a
  // neighbour, and the message lists the versions that can be chosen.
  for (const std::int32_t version : {0, 221, 410, 701}) {
    std::string error;
    EXPECT_FALSE(WriteJwwFile(doc, dir.folder() + "X.JWW", version, &error));
    EXPECT_EQ(error, "format version " + std::to_string(version) +
                         " is not one of 220, 223, 225, 230, 300, 351, 420, 600 and 700");
  }
  EXPECT_TRUE(FolderContent(dir).empty());
}

TEST(WriteJwwFile, ATargetThatCannotBeReplacedIsKeptAndTheReasonNamed) {
  test::TempDir dir;
  // A folder stands where the drawing should go, so the file cannot take its place. The backup
  // name is given too, and the folder must not be moved there: at the end X.JWW is the only entry.
  fs::create_directory(dir.path() / "X.JWW");
  Document doc = test::SizedDocument();
  try {
    WriteJwwFile(doc, dir.path() / "X.JWW", 700, nullptr, dir.path() / "X.BAK");
    ADD_FAILURE() << "written";
  } catch (const sys::FileError& e) {
    EXPECT_EQ(e.file, dir.path() / "X.JWW");
    EXPECT_FALSE(e.reason.empty());
    EXPECT_NE(e.reason, std::strerror(0)) << "the reason is the system's, not a stale one";
  }
  EXPECT_TRUE(fs::is_directory(dir.path() / "X.JWW"));
  EXPECT_EQ(FolderContent(dir), std::vector<std::string>{"X.JWW"});
}

// Two names are used so that both files can be compared; neither the name nor the moment of
// writing may show in the bytes.
TEST(WriteJwwFile, SameDocumentTwiceSameFile) {
  test::TempDir dir;
  Document doc = test::SizedDocument();
  AddText(doc, "a");
  ASSERT_TRUE(WriteJwwFile(doc, dir.folder() + "A.JWW", 600));
  ASSERT_TRUE(WriteJwwFile(doc, dir.folder() + "B.JWW", 600));
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "A.JWW"), test::ReadFileBytes(dir.path() / "B.JWW"));
}

// The bound images are read before the first byte goes out: one that
// cannot be bound stops the write with nothing in the sink, and one that
// can is written whole, its file no longer needed.
TEST(WriteJwwStream, BoundImagesAreReadBeforeAnyByte) {
  test::TempDir dir;
  Document doc = test::SizedDocument();
  doc.BindImageFolder = dir.folder();
  doc.EmbedBindImages = true;
  doc.BindImages = {{"a.bmp", false}};
  AddText(doc, "^@BM%temp%a.bmp,1");
  test::WriteFileBytes(dir.path() / "a.bmp", "");
  // This sets the length without writing the content. 4294967297 bytes is more than the largest
  // 32-bit number, 4294967295, and the image is refused.
  fs::resize_file(dir.path() / "a.bmp", (std::uint64_t{1} << 32) + 1);
  struct Sink : ByteSink {
    std::string bytes;
    std::function<void()> first;
    void Write(const char* data, std::size_t size) override {
      // The hook runs before the first bytes are kept, as the string is empty only until then. It
      // is not set for the first write, hence the test for it.
      if (first && bytes.empty()) first();
      bytes.append(data, size);
    }
  } sink;
  EXPECT_THROW(WriteJwwStream(doc, sink, 700), JwwError);
  EXPECT_TRUE(sink.bytes.empty());

  // The image is now small enough to bind. The refused write left the sink empty, so the same sink
  // serves again and its hook still runs.
  test::WriteFileBytes(dir.path() / "a.bmp", "image");
  // Removing the image at the first byte shows that its content was already in memory; reading it
  // later would fail.
  sink.first = [&] { EXPECT_TRUE(fs::remove(dir.path() / "a.bmp")); };
  ASSERT_NO_THROW(WriteJwwStream(doc, sink, 700));
  const test::ReadDrawing read = test::ReadJww(sink.bytes);
  ASSERT_EQ(read.images.size(), 1u);
  EXPECT_EQ(read.images[0].content, "image");
}

}  // namespace
}  // namespace zorvik::jww
