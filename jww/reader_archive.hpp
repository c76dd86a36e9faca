// The read side of the archive layer: the only code of the reader that turns
// bytes into values. Every value is read at a named field; a read that would
// pass the end of the file, or a value that cannot be, raises JwwReadError
// with the offset where the field begins.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "jww/reader.hpp"

namespace zorvik::jww {

class ReadArchive {
 public:
  explicit ReadArchive(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  ReadArchive(const ReadArchive&) = delete;
  ReadArchive& operator=(const ReadArchive&) = delete;

  // Where the fields now being read belong ("entity 12", "block definition
  // 2, member 5"); only formatted when a read fails, since a drawing has
  // millions of fields.
  void Place(const char* what, std::uint64_t index) {
    place_ = what;
    placeIndex_ = index;
    member_ = nullptr;
  }
  void Member(const char* what, std::uint64_t index) {
    member_ = what;
    memberIndex_ = index;
  }

  std::uint8_t U8(const char* field) { return static_cast<std::uint8_t>(Bits(1, field)); }
  std::uint16_t U16(const char* field) { return static_cast<std::uint16_t>(Bits(2, field)); }
  std::uint32_t U32(const char* field) { return static_cast<std::uint32_t>(Bits(4, field)); }
  std::int32_t I32(const char* field) { return static_cast<std::int32_t>(U32(field)); }
  double F64(const char* field) {
    const std::uint64_t bits = Bits(8, field);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  // MFC's string: a byte length, FF and a u16, or FF FF FF and a u32; the
  // marker FF FE FF before such a length makes it a UTF-16 string counted in
  // units, converted to Shift-JIS here.
  std::string CString(const char* field);
  // A count of list elements: a u16, or FFFF and a u32.
  std::uint32_t ListCount(const char* field);
  std::string Bytes(std::size_t n, const char* field);
  void Skip(std::uint64_t n, const char* field);

  std::uint64_t Position() const { return pos_; }
  // A place read before, to come back to for a second pass over the same
  // bytes: the offset and the warnings counted up to it.
  struct Mark {
    std::uint64_t offset;
    std::size_t warnings;
  };
  Mark Here() const { return {pos_, warnings_}; }
  void Rewind(const Mark& mark) { pos_ = mark.offset, warnings_ = mark.warnings; }
  std::uint64_t Left() const { return bytes_.size() - pos_; }
  std::size_t Warnings() const { return warnings_; }

  [[noreturn]] void Fail(std::uint64_t offset, const char* field, const std::string& what) const;

 private:
  std::uint64_t Bits(std::size_t n, const char* field) {
    if (n > Left()) Short(n, field);
    std::uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&v, bytes_.data() + pos_, n);
    } else {
      for (std::size_t i = n; i-- > 0;) v = v << 8 | bytes_[pos_ + i];
    }
    pos_ += n;
    return v;
  }
  [[noreturn]] void Short(std::uint64_t n, const char* field) const;

  std::span<const std::uint8_t> bytes_;
  std::uint64_t pos_ = 0;
  std::size_t warnings_ = 0;
  const char* place_ = nullptr;
  std::uint64_t placeIndex_ = 0;
  const char* member_ = nullptr;
  std::uint64_t memberIndex_ = 0;
};

void ReadHeader(ReadArchive& in, Document& doc, std::int32_t& version);
void ReadBody(ReadArchive& in, Document& doc, std::int32_t version);

}  // namespace zorvik::jww
