/*
 * Collects small writes in a buffer and passes them to a sink in order, with large pieces going
 * straight through. Strings and fixed fields are encoded on top of Put.
 */
#include "jww/archive.hpp"

#include <array>

#include "jww/driver.hpp"
#include "sys/Files.hpp"
#include "text/ShiftJis.hpp"

namespace zorvik::jww {

void FileSink::Write(const char* data, std::size_t size) { file_.Write(data, size); }

void FailingSink::Write(const char* data, std::size_t size) {
  // With a limit of 10 and 8 bytes written, a write of 5 passes on 2 and then throws.
  const std::uint64_t room = limit_ - written_;
  if (size > room) {
    next_.Write(data, static_cast<std::size_t>(room));
    written_ = limit_;
    throw JwwError("the disk is full");
  }
  next_.Write(data, size);
  written_ += size;
}

// Flushing first keeps the file's byte order, since earlier bytes still wait in the buffer.
void Archive::PutBeyondBuffer(const void* data, std::size_t size) {
  Flush();
  if (size >= kBufferSize) {
    sink_.Write(static_cast<const char*>(data), size);
    flushed_ += size;
    return;
  }
  std::memcpy(buffer_, data, size);
  used_ = size;
}

void Archive::Flush() {
  if (used_ == 0) return;
  const std::size_t n = used_;
  // Cleared before the write, so a sink that throws does not get the same bytes again from a later
  // flush.
  used_ = 0;
  sink_.Write(buffer_, n);
  flushed_ += n;
}

void Archive::WriteCString(std::string_view text) {
  const std::size_t length = text.size();
  // 254 bytes still fit the one-byte form. 65534 takes the u32 form, because FFFE after FF marks a
  // Unicode string.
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
    throw JwwError("a text of " + std::to_string(length) + " bytes is too long for a JWW file");
  }
  Put(text.data(), length);
}

void Archive::WriteFixed(std::string_view text, std::size_t n) {
  std::array<char, 256> field{};
  if (n > field.size()) throw JwwError("a fixed field of " + std::to_string(n) + " bytes is too long");
  text::CopyToField(field, text, static_cast<std::int32_t>(n));
  Put(field.data(), n);
}

// 600 zeros go out as pieces of 256, 256 and 88.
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
