/*
 * One worker thread turns the wanted list into finished drawings, with mutex_ guarding all state
 * the threads share. Want replaces the list, Next picks the first entry that known_ does not
 * cover, Run reads it with the lock released, and Take collects the results. Look erases known_
 * entries whose files changed, which makes Next pick them again.
 */
#include "index/DrawingLoader.hpp"

#include <algorithm>
#include <set>
#include <system_error>

#include "sys/Files.hpp"

namespace zorvik::index {

// thread_ is the last member, so everything Run uses is constructed before the thread starts.
DrawingLoader::DrawingLoader(std::function<void()> wake, std::chrono::milliseconds look)
    : wake_(std::move(wake)), look_(look), thread_([this] { Run(); }) {}

DrawingLoader::~DrawingLoader() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  // Waits for a reading under way to finish; it is not cut short.
  thread_.join();
}

void DrawingLoader::Want(std::vector<Wanted> wanted) {
  {
    const std::lock_guard lock(mutex_);
    wanted_ = std::move(wanted);
    std::set<std::filesystem::path> paths;
    for (const Wanted& w : wanted_) paths.insert(w.Path);
    // A path dropped here is read anew if wanted later. Results already in read_ stay, so Take can
    // still return them.
    std::erase_if(known_, [&](const auto& entry) { return !paths.contains(entry.first); });
  }
  changed_.notify_all();
}

std::vector<DrawingLoader::Read> DrawingLoader::Take() {
  const std::lock_guard lock(mutex_);
  return std::exchange(read_, {});
}

std::size_t DrawingLoader::Reads() const {
  const std::lock_guard lock(mutex_);
  return reads_;
}

bool DrawingLoader::WaitUntilIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // reading_ matters when Want has dropped the file being read: Next finds nothing, yet the thread
  // is still busy.
  return changed_.wait_for(lock, timeout, [&] { return !reading_ && !Next(); });
}

DrawingLoader::Stamp DrawingLoader::StampOf(const std::filesystem::path& path) {
  Stamp stamp;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (!error) stamp.Size = size;
  stamp.Time = sys::LastWriteTime(path);
  return stamp;
}

bool DrawingLoader::Enough(const CellReading& read, const CellReading& wanted) {
  if (read.Version != wanted.Version) return false;
  if (read.Detail == 0) return true;  // exact
  // Above 0, more is finer: a reading at 4 serves a wish for 2, but not one for 8 or for 0.
  return wanted.Detail != 0 && read.Detail >= wanted.Detail;
}

std::optional<DrawingLoader::Wanted> DrawingLoader::Next() const {
  for (const Wanted& w : wanted_) {
    const auto known = known_.find(w.Path);
    if (known == known_.end() || !Enough(known->second.Reading, w.Reading)) return w;
  }
  return std::nullopt;
}

// The wanted files as they are now: one that changed since it was read is
// forgotten, to be read again. The lock is let go while each file is looked
// at.
void DrawingLoader::Look(std::unique_lock<std::mutex>& lock) {
  // Paths are copied because Want may change known_ while the lock is released; for the same
  // reason each is looked up again below.
  std::vector<std::filesystem::path> paths;
  for (const auto& [path, known] : known_) paths.push_back(path);
  for (const std::filesystem::path& path : paths) {
    lock.unlock();
    const Stamp now = StampOf(path);
    lock.lock();
    if (stop_) return;
    const auto known = known_.find(path);
    if (known != known_.end() && !(known->second.Seen == now)) known_.erase(known);
  }
}

void DrawingLoader::Run() {
  std::unique_lock lock(mutex_);
  auto lastLook = std::chrono::steady_clock::now();
  while (!stop_) {
    if (std::chrono::steady_clock::now() - lastLook >= look_) {
      Look(lock);
      lastLook = std::chrono::steady_clock::now();
      continue;
    }
    const std::optional<Wanted> next = Next();
    if (!next) {
      changed_.notify_all();  // idle
      // Want and the destructor end this wait early; otherwise it lasts until the next look is
      // due.
      changed_.wait_until(lock, lastLook + look_);
      continue;
    }
    reading_ = true;
    lock.unlock();
    const Stamp before = StampOf(next->Path);
    auto drawing = std::make_shared<const CellDrawing>(ReadCellDrawing(next->Path, next->Name, next->Reading));
    // Equal stamps on both sides of the reading show no change during it; otherwise known_ stays
    // as it was and Next offers the file again.
    const bool same = StampOf(next->Path) == before;
    lock.lock();
    reading_ = false;
    ++reads_;
    // A file that changed while it was read is read again; one no longer
    // wanted is dropped.
    if (!same) continue;
    const bool wanted = std::any_of(wanted_.begin(), wanted_.end(), [&](const Wanted& w) { return w.Path == next->Path; });
    if (!wanted) continue;
    // Records the detail actually read, so if Want asked for finer meanwhile, Next picks the path
    // again.
    known_[next->Path] = {before, next->Reading};
    read_.emplace_back(next->Path, std::move(drawing));
    // The mutex is not recursive, so wake must run unlocked to be able to call Take or Want.
    lock.unlock();
    if (wake_) wake_();
    lock.lock();
  }
}

}  // namespace zorvik::index
