// The archive layer: the only code that turns values into bytes.
//
// A JWW file is the byte stream of an MFC object archive: values one after
// another, little-endian, with no alignment or padding, texts with MFC's
// length prefix. Archive collects the bytes in a buffer and hands them to a
// ByteSink, whose every failure raises; nothing else writes raw bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace zorvik::sys {
class OutputFile;
}

namespace zorvik::jww {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Takes all size bytes or raises.
  virtual void Write(const char* data, std::size_t size) = 0;

  // A sink with buffers of its own may lend the archive one to fill in
  // place, which saves copying every byte once more. None by default: the
  // archive then fills its own buffer and calls Write.
  virtual std::span<char> Lend() { return {}; }
  // Takes the first size bytes of the lent buffer and lends the next.
  virtual std::span<char> Take(std::size_t) { return {}; }
};

// Collects the bytes in memory.
class MemorySink : public ByteSink {
 public:
  void Write(const char* data, std::size_t size) override { bytes.append(data, size); }
  std::string bytes;
};

// Writes to an open output file. The bytes are gathered in a few chunks,
// which the archive fills in place; once the first chunk is full, a thread of
// the sink's own writes each full chunk to the file while the next one fills,
// so that the file system's work runs beside the serialisation instead of
// after it. A failed write raises from the next Write or Take, or from
// Finish, with the file's own error.
class FileSink : public ByteSink {
 public:
  explicit FileSink(sys::OutputFile& file);
  // Stops the writer thread; bytes not yet written are dropped.
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  // Two chunks of 256 KiB, one filling while the other is written: large
  // writes, few hand-overs between the threads, and half a mebibyte
  // whatever the drawing's size. (Three of 128 KiB measured slower.)
  static constexpr std::size_t kChunkSize = 256 * 1024;
  static constexpr std::size_t kChunkCount = 2;

  void Write(const char* data, std::size_t size) override;
  // The free part of the chunk being filled.
  std::span<char> Lend() override;
  std::span<char> Take(std::size_t size) override;
  // Writes the rest and returns once the file has every byte, or raises.
  void Finish();

 private:
  void HandOver();
  void WriteQueued();
  void Stop();

  sys::OutputFile& file_;
  std::unique_ptr<char[]> chunks_;
  std::size_t current_ = 0;  // the chunk being filled
  std::size_t used_ = 0;     // bytes in it
  // Shared with the writer thread, under mutex_: the chunks handed over and
  // not yet written, oldest first from next_.
  struct Shared;
  std::unique_ptr<Shared> shared_;
};

// Passes the first limit bytes on to another sink, then raises as a full disk
// would: the seam through which tests make a write fail at any byte.
class FailingSink : public ByteSink {
 public:
  FailingSink(ByteSink& next, std::uint64_t limit) : next_(next), limit_(limit) {}
  void Write(const char* data, std::size_t size) override;

 private:
  ByteSink& next_;
  std::uint64_t limit_;
  std::uint64_t written_ = 0;
};

// Fills fields of a known size in place, one after another, as Archive's
// writers of the same names would write them.
class FieldCursor {
 public:
  explicit FieldCursor(char* at) : at_(at) {}
  void U8(std::uint8_t v) { *at_++ = static_cast<char>(v); }
  void U16(std::uint16_t v) { PutLittleEndian(v); }
  void U32(std::uint32_t v) { PutLittleEndian(v); }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void F64(double v) { PutLittleEndian(std::bit_cast<std::uint64_t>(v)); }
  char* At() const { return at_; }

 private:
  template <typename Unsigned>
  void PutLittleEndian(Unsigned v) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(at_, &v, sizeof v);
    } else {
      for (std::size_t i = 0; i < sizeof v; ++i) at_[i] = static_cast<char>(v >> (8 * i));
    }
    at_ += sizeof v;
  }
  char* at_;
};

class Archive {
 public:
  explicit Archive(ByteSink& sink);
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  void WriteU8(std::uint8_t v) { Put(&v, 1); }
  void WriteU16(std::uint16_t v) { PutLittleEndian(v); }
  void WriteU32(std::uint32_t v) { PutLittleEndian(v); }
  void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
  void WriteF64(double v) { PutLittleEndian(std::bit_cast<std::uint64_t>(v)); }
  // A text with MFC's length prefix: one byte below 255 bytes; FF and a u16
  // below 65534 (FFFE and FFFF are markers there); FF FF FF and a u32 beyond.
  void WriteCString(std::string_view text);
  // The bytes WriteCString writes for a text of length bytes, its prefix
  // included; raises as it does for a text too long.
  static std::uint64_t CStringBytes(std::size_t length);
  // Exactly the first n bytes of text, zero bytes where the text is shorter.
  void WriteFixed(std::string_view text, std::size_t n);
  void WriteZeros(std::size_t n);
  void WriteBytes(const void* data, std::size_t size) { Put(data, size); }
  // Exactly size bytes of fields, which fill writes through the cursor it
  // is given: in place while the buffer has kMaxFieldsSize bytes of room, as
  // a record's fixed fields are, without a check per field. A fill never
  // writes more than kMaxFieldsSize bytes; one that writes another number
  // than size raises, before the bytes are counted or passed on.
  static constexpr std::size_t kMaxFieldsSize = 128;
  template <typename Fill>
  void WriteFields(std::size_t size, Fill&& fill) {
    if (size > kMaxFieldsSize) RefuseFields(size);
    if (kMaxFieldsSize <= capacity_ - used_) {
      FieldCursor cursor(buffer_ + used_);
      fill(cursor);
      if (cursor.At() != buffer_ + used_ + size) RefuseFields(size);
      used_ += size;
      return;
    }
    char room[kMaxFieldsSize];
    FieldCursor cursor(room);
    fill(cursor);
    if (cursor.At() != room + size) RefuseFields(size);
    Put(room, size);
  }

  // Hands the buffered bytes to the sink.
  void Flush();
  // Bytes written so far, buffered ones included.
  std::uint64_t Position() const { return flushed_ + used_; }

 private:
  // The numbers and the buffer's common case stay inline: a drawing is
  // millions of them.
  template <typename Unsigned>
  void PutLittleEndian(Unsigned v) {
    unsigned char bytes[sizeof v];
    for (std::size_t i = 0; i < sizeof v; ++i) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
    Put(bytes, sizeof v);
  }
  void Put(const void* data, std::size_t size) {
    if (size > capacity_ - used_) return PutBeyondBuffer(data, size);
    std::memcpy(buffer_ + used_, data, size);
    used_ += size;
  }
  void PutBeyondBuffer(const void* data, std::size_t size);
  [[noreturn]] static void RefuseFields(std::size_t size);
  bool Lent() const { return buffer_ != own_; }

  static constexpr std::size_t kBufferSize = 1 << 16;
  ByteSink& sink_;
  // The buffer being filled: the sink's lent one, or own_.
  char* buffer_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  std::uint64_t flushed_ = 0;
  char own_[kBufferSize];
};

}  // namespace zorvik::jww
