// The drawings of the window's preview read off its thread: read once as
// wanted, again when their files change or a finer picture is wanted, and
// forgotten when no longer wanted.
#include "index/DrawingLoader.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>

#include "support/Documents.hpp"
#include "support/TempDir.hpp"

namespace zorvik::index {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Loaded {
  std::atomic<int> wakes = 0;
  // Looks at the files every 20 ms.
  DrawingLoader loader{[this] { ++wakes; }, 20ms};
  std::map<fs::path, std::shared_ptr<const CellDrawing>> read;

  // What was read once the loader has nothing left to do.
  std::size_t Settle() {
    EXPECT_TRUE(loader.WaitUntilIdle(10s));
    std::size_t taken = 0;
    for (auto& [path, drawing] : loader.Take()) {
      read[path] = drawing;
      ++taken;
    }
    return taken;
  }
};

DrawingLoader::Wanted Want(const fs::path& path, double detail = 64) {
  return {path, path.filename().string(), {.Detail = detail}};
}

TEST(DrawingLoader, ReadsWhatIsWantedOnceAndAgainWhenItsFileChanges) {
  test::TempDir dir;
  const fs::path a = dir.path() / "a.jww", b = dir.path() / "b.jww", gone = dir.path() / "gone.jww";
  ASSERT_EQ(test::WriteSheetDiagonal(a), "");
  ASSERT_EQ(test::WriteSheetDiagonal(b), "");
  Loaded loaded;
  loaded.loader.Want({Want(a), Want(b), Want(gone)});
  EXPECT_EQ(loaded.Settle(), 3u);
  EXPECT_GE(loaded.wakes, 1);
  EXPECT_FALSE(loaded.read[a]->Problem);
  EXPECT_EQ(loaded.read[a]->Picture->Size(), 1u);
  EXPECT_TRUE(loaded.read[gone]->Problem);  // read, as a drawing that cannot be
  const std::size_t reads = loaded.loader.Reads();

  // Wanted again as it was: nothing is read.
  loaded.loader.Want({Want(a), Want(b), Want(gone)});
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(loaded.Settle(), 0u);
  EXPECT_EQ(loaded.loader.Reads(), reads);

  // A drawing saved again, and one that appears, are read once the loader
  // looks; the other stays.
  ASSERT_EQ(test::WriteSheetDiagonal(a, 2), "");
  ASSERT_EQ(test::WriteSheetDiagonal(gone), "");
  for (int i = 0; i < 200 && loaded.loader.Reads() < reads + 2; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(loaded.Settle(), 2u);
  // The diagonal, and one point for the six short lines, 64 steps across.
  EXPECT_EQ(loaded.read[a]->Picture->Size(), 2u);
  EXPECT_FALSE(loaded.read[gone]->Problem);
  EXPECT_EQ(loaded.loader.Reads(), reads + 2);
}

TEST(DrawingLoader, AFinerPictureOrAnotherVersionIsReadAgainAndTheUnwantedForgotten) {
  test::TempDir dir;
  const fs::path a = dir.path() / "a.jww";
  ASSERT_EQ(test::WriteSheetDiagonal(a), "");
  Loaded loaded;
  loaded.loader.Want({Want(a, 256)});
  EXPECT_EQ(loaded.Settle(), 1u);
  loaded.loader.Want({Want(a, 128)});  // coarser: what is there does
  EXPECT_EQ(loaded.Settle(), 0u);
  loaded.loader.Want({Want(a, 1024)});
  EXPECT_EQ(loaded.Settle(), 1u);
  EXPECT_EQ(loaded.read[a]->Reading.Detail, 1024);
  loaded.loader.Want({Want(a, 0)});  // exact
  EXPECT_EQ(loaded.Settle(), 1u);
  loaded.loader.Want({Want(a, 4096)});  // exact does for any
  EXPECT_EQ(loaded.Settle(), 0u);
  DrawingLoader::Wanted older = Want(a, 64);
  older.Reading.Version = jww::kVersion420;
  loaded.loader.Want({older});
  EXPECT_EQ(loaded.Settle(), 1u);

  // Not wanted: forgotten, so that wanting it again reads it again.
  loaded.loader.Want({});
  EXPECT_EQ(loaded.Settle(), 0u);
  loaded.loader.Want({older});
  EXPECT_EQ(loaded.Settle(), 1u);
}

}  // namespace
}  // namespace zorvik::index
