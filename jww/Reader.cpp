// Reading a JWW file: header, then body, into a reset document.
#include "jww/Reader.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "jww/ReaderArchive.hpp"
#include "sys/Files.hpp"

namespace zorvik::jww {

namespace {

// Clears the document for a new read. Its entity arrays keep their capacity:
// a caller that reads drawing after drawing into one document fills memory
// it already has instead of asking the system for fresh pages every time.
void ResetKeepingCapacity(Document& doc) {
  EntityArrays kept = std::move(static_cast<EntityArrays&>(doc));
  ResetDocument(doc);
  kept.EntityList.clear();
  kept.Lines.clear();
  kept.Arcs.clear();
  kept.Points.clear();
  kept.Texts.clear();
  kept.Dimensions.clear();
  kept.Solids.clear();
  kept.Blocks.clear();
  static_cast<EntityArrays&>(doc) = std::move(kept);
}

// The signature and the format version: a file that is not a drawing is
// refused from its first bytes, before the rest is read.
constexpr std::size_t kStartBytes = 12;

void CheckStart(std::span<const std::uint8_t> start) {
  ReadArchive in(start);
  ReadSignatureAndVersion(in);
}

// A file larger than this has its header read from its first bytes before
// the rest is read: a file that starts like a drawing but holds no header
// is refused without reading (and holding in memory) hundreds of megabytes.
// A header takes some kilobytes.
constexpr std::size_t kHeaderProbeBytes = std::size_t{1} << 20;

// Raises the JwwReadError that reading the whole file would raise in its
// header, if that lies within start; nothing when the header goes on past it.
void CheckHeader(std::span<const std::uint8_t> start) {
  ReadArchive in(start, ReadArchive::FileGoesOn{});
  Document scratch;
  std::int32_t version = 0;
  try {
    ReadHeader(in, scratch, version);
  } catch (const ReadArchive::FileGoesOn&) {
  }
}

// The buffers of the last files read, kept for the next files when they are
// no larger than kKeptBufferBytes: a caller reads drawing after drawing
// (embedding, the preview), and a block of a megabyte or more is new memory
// from the system at every allocation on Windows (and often on Linux), whose
// pages it must hand out and clear once more for each file.
constexpr std::size_t kKeptBufferBytes = std::size_t{16} << 20;

struct FileBuffer {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
};

// The buffers kept, a few for all threads (the window reads on a thread of
// its own): not one per thread, whose end would have to free it, which the
// Windows runtime does unreliably for a thread's own objects.
class KeptBuffers {
 public:
  // A kept buffer of at least size bytes, or none.
  FileBuffer Take(std::size_t size) {
    const std::lock_guard lock(mutex_);
    for (FileBuffer& kept : kept_)
      if (kept.size >= size) return std::exchange(kept, {});
    return {};
  }
  void Give(FileBuffer buffer) {
    if (buffer.size > kKeptBufferBytes) return;
    const std::lock_guard lock(mutex_);
    // In place of the smallest, when larger.
    FileBuffer* smallest = &kept_[0];
    for (FileBuffer& kept : kept_)
      if (kept.size < smallest->size) smallest = &kept;
    if (buffer.size > smallest->size) *smallest = std::move(buffer);
  }

 private:
  std::mutex mutex_;
  std::array<FileBuffer, 2> kept_;
};

KeptBuffers& Kept() {
  static KeptBuffers kept;
  return kept;
}

// A buffer of at least size bytes, not zeroed (the file's bytes are its only
// content), handed back to be kept when it goes out of scope.
class ReadBuffer {
 public:
  explicit ReadBuffer(std::size_t size) : buffer_(Kept().Take(size)) {
    if (!buffer_.bytes) buffer_ = {std::make_unique_for_overwrite<std::uint8_t[]>(size), size};
  }
  ~ReadBuffer() { Kept().Give(std::move(buffer_)); }
  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;

  std::uint8_t* get() const { return buffer_.bytes.get(); }

 private:
  FileBuffer buffer_;
};

}  // namespace

void ReadJww(std::span<const std::uint8_t> bytes, Document& doc, ReadReport* report) {
  ResetKeepingCapacity(doc);
  ClearBindImages(doc);
  doc.EmbedBindImages = false;
  ReadArchive in(bytes);
  std::int32_t version = 0;
  ReadHeader(in, doc, version);
  ReadBody(in, doc, version);
  if (report) {
    report->Version = version;
    report->Warnings = in.Warnings();
  }
}

void ReadJwwFile(const std::filesystem::path& path, Document& doc, ReadReport* report) {
  sys::InputFile file(path);
  const std::uint64_t size = file.Size();
  const auto fail = [&](const std::string& reason, ReadRefusal::Kind kind) {
    throw DrawingFileRefused(path, reason, {.What = kind, .Bytes = size});
  };
  if (size > kMaxDrawingFileBytes)
    fail("it is " + std::to_string(size) + " bytes, more than the " + std::to_string(kMaxDrawingFileBytes >> 20) +
             " MiB that any drawing takes",
         ReadRefusal::Kind::TooLarge);
  try {
    // A file of at most the probe's size is read into its buffer from the
    // start; a larger one has its header checked from the probe first.
    std::optional<ReadBuffer> bytes;
    std::size_t start = 0;
    if (size <= kHeaderProbeBytes) {
      bytes.emplace(static_cast<std::size_t>(size));
      start = file.Read(bytes->get(), std::min<std::size_t>(kStartBytes, static_cast<std::size_t>(size)));
      CheckStart({bytes->get(), start});
    } else {
      // Not zeroed: the file's bytes are its only content.
      auto first = std::make_unique_for_overwrite<std::uint8_t[]>(kHeaderProbeBytes);
      start = file.Read(first.get(), kStartBytes);
      CheckStart({first.get(), start});
      start += file.Read(first.get() + start, kHeaderProbeBytes - start);
      CheckHeader({first.get(), start});
      bytes.emplace(static_cast<std::size_t>(size));
      std::copy_n(first.get(), start, bytes->get());
    }
    const std::size_t rest = file.Read(bytes->get() + start, static_cast<std::size_t>(size) - start);
    std::uint8_t more = 0;
    if (start + rest != size || file.Read(&more, 1) != 0)
      fail("the file changed while it was read", ReadRefusal::Kind::Changed);
    ReadJww({bytes->get(), static_cast<std::size_t>(size)}, doc, report);
  } catch (const std::bad_alloc&) {
    fail("not enough memory for a drawing of " + std::to_string(size) + " bytes", ReadRefusal::Kind::NoMemory);
  }
}

}  // namespace zorvik::jww
