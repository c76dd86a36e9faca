/*
 * Writes the fields of a JWW file through a buffer that is either the archive's own or lent by its
 * sink, which saves a copy. FileSink lends room in a ring of chunks: full chunks are queued for a
 * writer thread while the caller fills the next one. An error on that thread is kept and thrown
 * again in the caller's next hand-over or in Finish. At the end the archive must be flushed first
 * and the sink finished after it, as only Finish writes the partly filled chunk.
 */
#include "jww/Archive.hpp"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "jww/Driver.hpp"
#include "sys/Files.hpp"
#include "text/ShiftJis.hpp"

namespace zorvik::jww {

// The queued chunks, counted from next round the ring, belong to the writer and the others to the
// caller, so chunk bytes are touched without the lock. Both threads wait on changed: the caller
// for room, the writer for work.
struct FileSink::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next = 0;    // the oldest chunk handed over
  std::size_t queued = 0;  // chunks handed over and not yet written
  bool stopping = false;
  std::exception_ptr failure;
  std::thread writer;      // started with the first full chunk
};

FileSink::FileSink(sys::OutputFile& file)
    : file_(file), chunks_(new char[kChunkSize * kChunkCount]), shared_(std::make_unique<Shared>()) {}

// Joins the thread before the ring it reads is freed. Without Finish, chunks still waiting in the
// queue are dropped.
FileSink::~FileSink() { Stop(); }

std::span<char> FileSink::Lend() { return {chunks_.get() + current_ * kChunkSize + used_, kChunkSize - used_}; }

// size may not exceed the room last lent: only a chunk filled exactly to its end is handed over.
std::span<char> FileSink::Take(std::size_t size) {
  used_ += size;
  if (used_ == kChunkSize) HandOver();
  return Lend();
}

void FileSink::Write(const char* data, std::size_t size) {
  while (size > 0) {
    const std::span<char> room = Lend();
    const std::size_t piece = std::min(size, room.size());
    std::memcpy(room.data(), data, piece);
    Take(piece);
    data += piece;
    size -= piece;
  }
}

// Queues the full chunk and waits, when every chunk is queued, until the
// writer has one free again.
void FileSink::HandOver() {
  Shared& s = *shared_;
  std::unique_lock lock(s.mutex);
  if (s.failure) std::rethrow_exception(s.failure);
  ++s.queued;
  if (!s.writer.joinable()) s.writer = std::thread([this] { WriteQueued(); });
  s.changed.notify_all();
  // A failed writer frees no more chunks, so waiting for room alone would never end.
  s.changed.wait(lock, [&] { return s.queued < kChunkCount || s.failure; });
  if (s.failure) std::rethrow_exception(s.failure);
  current_ = (current_ + 1) % kChunkCount;
  used_ = 0;
}

// The writer thread: writes the queued chunks in order until stopped or a
// write fails. The chunks stay queued while they are written.
void FileSink::WriteQueued() {
  Shared& s = *shared_;
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.changed.wait(lock, [&] { return s.queued > 0 || s.stopping; });
    if (s.stopping) return;
    // Every queued chunk up to the end of the ring goes in one write.
    const std::size_t count = std::min(s.queued, kChunkCount - s.next);
    // In a ring of 4 with next 3 and queued 3, one chunk is written first; next then wraps to 0
    // and the other two go together.
    const char* chunk = chunks_.get() + s.next * kChunkSize;
    lock.unlock();
    std::exception_ptr failure;
    try {
      file_.Write(chunk, count * kChunkSize);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (failure) {
      s.failure = failure;
      s.changed.notify_all();
      return;
    }
    s.next = (s.next + count) % kChunkCount;
    s.queued -= count;
    s.changed.notify_all();
  }
}

// Waits for the queue to empty before stopping, because the writer quits on stopping even with
// chunks queued. Nothing may be written afterwards, as stopping is never reset.
void FileSink::Finish() {
  Shared& s = *shared_;
  {
    std::unique_lock lock(s.mutex);
    s.changed.wait(lock, [&] { return s.queued == 0 || s.failure; });
  }
  Stop();
  if (s.failure) std::rethrow_exception(s.failure);
  // The last, partly filled chunk: the writer thread has ended.
  const std::size_t n = used_;
  used_ = 0;
  file_.Write(chunks_.get() + current_ * kChunkSize, n);
}

void FileSink::Stop() {
  Shared& s = *shared_;
  {
    std::lock_guard lock(s.mutex);
    s.stopping = true;
  }
  s.changed.notify_all();
  if (s.writer.joinable()) s.writer.join();
}

// Passes on what still fits, then throws: with a limit of 10 and 8 written, a write of 5 delivers
// 2 bytes first.
void FailingSink::Write(const char* data, std::size_t size) {
  const std::uint64_t room = limit_ - written_;
  if (size > room) {
    next_.Write(data, static_cast<std::size_t>(room));
    written_ = limit_;
    throw JwwError("the disk is full");
  }
  next_.Write(data, size);
  written_ += size;
}

Archive::Archive(ByteSink& sink) : sink_(sink) {
  const std::span<char> lent = sink.Lend();
  buffer_ = lent.empty() ? own_ : lent.data();
  capacity_ = lent.empty() ? kBufferSize : lent.size();
}

void Archive::PutBeyondBuffer(const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  if (Lent()) {
    // A lent buffer is filled to its end and handed back, as often as the
    // bytes need.
    while (size > capacity_ - used_) {
      const std::size_t piece = capacity_ - used_;
      std::memcpy(buffer_ + used_, bytes, piece);
      used_ += piece;
      bytes += piece;
      size -= piece;
      Flush();
    }
    std::memcpy(buffer_ + used_, bytes, size);
    used_ += size;
    return;
  }
  // The archive's own buffer goes out first to keep the bytes in order; data at least as large as
  // the buffer then skips it.
  Flush();
  if (size >= capacity_) {
    sink_.Write(bytes, size);
    flushed_ += size;
    return;
  }
  std::memcpy(buffer_, bytes, size);
  used_ = size;
}

void Archive::RefuseFields(std::size_t size) {
  throw JwwError("fields of " + std::to_string(size) + " bytes were written as another size");
}

void Archive::Flush() {
  if (used_ == 0) return;
  const std::size_t n = used_;
  // Cleared before the sink is called, so that bytes whose write throws are not sent again by a
  // later flush.
  used_ = 0;
  if (Lent()) {
    const std::span<char> next = sink_.Take(n);
    buffer_ = next.data();
    capacity_ = next.size();
  } else {
    sink_.Write(buffer_, n);
  }
  flushed_ += n;
}

namespace {

[[noreturn]] void RefuseTextOf(std::size_t length) {
  throw JwwError("a text of " + std::to_string(length) + " bytes is too long for a JWW file");
}

}  // namespace

// The length prefix takes 1, 3 or 7 bytes, with 0xFF and 0xFFFF announcing the next wider form. A
// length of 0xFFFE already takes the widest.
void Archive::WriteCString(std::string_view text) {
  const std::size_t length = text.size();
  if (length < 0xFF) {
    WriteU8(static_cast<std::uint8_t>(length));
  } else if (length < 0xFFFE) {
    WriteU8(0xFF);
    WriteU16(static_cast<std::uint16_t>(length));
  } else if (length < 0xFFFFFFFFu) {
    WriteU8(0xFF);
    WriteU16(0xFFFF);
    WriteU32(static_cast<std::uint32_t>(length));
  } else {
    RefuseTextOf(length);
  }
  Put(text.data(), length);
}

// Must keep the same limits as WriteCString: 254 bytes of text give 255, 255 give 258.
std::uint64_t Archive::CStringBytes(std::size_t length) {
  if (length < 0xFF) return 1 + length;
  if (length < 0xFFFE) return 3 + length;
  if (length < 0xFFFFFFFFu) return 7 + length;
  RefuseTextOf(length);
}

void Archive::WriteFixed(std::string_view text, std::size_t n) {
  std::array<char, 256> field{};
  // Checked before the copy, since Put reads n bytes from the array.
  if (n > field.size()) throw JwwError("a fixed field of " + std::to_string(n) + " bytes is too long");
  text::CopyToField(field, text, static_cast<std::int32_t>(n));
  Put(field.data(), n);
}

// Goes out in pieces of at most 256 bytes: 600 zeros become 256, 256 and 88.
void Archive::WriteZeros(std::size_t n) {
  std::array<char, 256> field;
  while (n > 0) {
    const std::size_t piece = n < field.size() ? n : field.size();
    text::FillField(field, 0, static_cast<std::int32_t>(piece));
    Put(field.data(), piece);
    n -= piece;
  }
}

}  // namespace zorvik::jww
