// The drawings of the window's preview, read off the window's thread.
//
// The window says which drawings it wants, in the order it wants them (the
// cells in view first), each with the detail its cell needs; a thread of the
// loader's own reads them one at a time as cells take them (CellDrawing.hpp)
// and keeps each until it is no longer wanted. Whenever a drawing has been
// read it calls wake, from its own thread, and the window takes what was
// read on its own thread. A drawing is read again when its file changes:
// the loader looks at the files' size and last write time every so often,
// and a file that changed while it was read is read once more. Nothing of
// this blocks the window: Want and Take only swap lists under a lock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "index/CellDrawing.hpp"

namespace zorvik::index {

class DrawingLoader {
 public:
  struct Wanted {
    std::filesystem::path Path;
    std::string Name;  // Shift-JIS, for the words of a problem
    CellReading Reading;
  };
  using Read = std::pair<std::filesystem::path, std::shared_ptr<const CellDrawing>>;

  // look: the time between two looks at the wanted files.
  explicit DrawingLoader(std::function<void()> wake,
                         std::chrono::milliseconds look = std::chrono::milliseconds{1000});
  ~DrawingLoader();
  DrawingLoader(const DrawingLoader&) = delete;
  DrawingLoader& operator=(const DrawingLoader&) = delete;

  // The drawings wanted now, first to read first; the rest are forgotten.
  void Want(std::vector<Wanted> wanted);
  // What was read since the last call, in the order it was read.
  std::vector<Read> Take();

  // Files read so far; whether every wanted drawing is read as it is now
  // (as of the last look). For tests and benchmarks.
  std::size_t Reads() const;
  bool WaitUntilIdle(std::chrono::milliseconds timeout);

 private:
  struct Stamp {
    std::optional<std::uintmax_t> Size;
    std::optional<std::int64_t> Time;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const std::filesystem::path& path);
  struct Known {
    Stamp Seen;
    CellReading Reading;
  };
  // Whether a drawing read so must be read again for what is wanted.
  static bool Enough(const CellReading& read, const CellReading& wanted);
  void Run();
  // The first wanted drawing not read as wanted; nothing when all are.
  std::optional<Wanted> Next() const;
  void Look(std::unique_lock<std::mutex>& lock);

  std::function<void()> wake_;
  const std::chrono::milliseconds look_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Wanted> wanted_;
  std::map<std::filesystem::path, Known> known_;
  std::vector<Read> read_;
  std::size_t reads_ = 0;
  bool reading_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace zorvik::index
