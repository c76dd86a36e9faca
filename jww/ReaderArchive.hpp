// The read side of the archive layer: the only code of the reader that turns
// bytes into values. Every value is read at a named field; a read that would
// pass the end of the file, or a value that cannot be, raises JwwReadError
// with the offset where the field begins.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "jww/Reader.hpp"
#include "jww/Writer.hpp"

namespace zorvik::jww {

// The fixed part of each entity record in bytes, attributes included: what
// the body reader takes in one piece before the record's optional fields and
// strings. The attributes (Group i32, PenStyle u8, PenColor, Layer,
// LayerGroup and Flags u16) gain the u16 PenWidth from 351 on.
struct RecordSizes {
  constexpr explicit RecordSizes(std::int32_t version)
      : attributes(HasPenWidth(version) ? 15 : 13),
        line(attributes + 4 * 8),              // start and end
        arc(attributes + 7 * 8 + 4),           // centre ... flatness, FullCircle
        point(attributes + 2 * 8 + 4),         // X, Y, Temporary
        text(attributes + 4 * 8 + 4 + 4 * 8),  // base line, TextType, size, spacing, angle
        solid(attributes + 8 * 8),             // four corners
        block(attributes + 5 * 8 + 4) {}       // X ... Angle, BlockNumber
  std::size_t attributes, line, arc, point, text, solid, block;
};

// An MFC class tag. FFFF, a schema and the class name introduce a class; a
// later object of the class refers back to the number the introduction took,
// with the top bit set: a u16, or 7FFF and a u32 for numbers from 7FFF on.
struct ClassTag {
  bool introduces = false;
  std::string_view name;     // of an introduction; points into the file's bytes
  std::uint32_t number = 0;  // of a reference
};

// The n bytes at p as a little-endian number.
template <std::size_t n>
std::uint64_t LoadLittleEndian(const std::uint8_t* p) {
  std::uint64_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, n);
  } else {
    for (std::size_t i = n; i-- > 0;) v = v << 8 | p[i];
  }
  return v;
}

class ReadArchive {
 public:
  explicit ReadArchive(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // The first bytes of a file that goes on beyond them: a read past their end
  // raises FileGoesOn, not the error of a file that ends there.
  struct FileGoesOn {};
  ReadArchive(std::span<const std::uint8_t> start, FileGoesOn) : bytes_(start), goesOn_(true) {}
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

  std::uint8_t U8(const char* field) { return static_cast<std::uint8_t>(Bits<1>(field)); }
  std::uint16_t U16(const char* field) { return static_cast<std::uint16_t>(Bits<2>(field)); }
  std::uint32_t U32(const char* field) { return static_cast<std::uint32_t>(Bits<4>(field)); }
  std::int32_t I32(const char* field) { return static_cast<std::int32_t>(U32(field)); }
  double F64(const char* field) { return std::bit_cast<double>(Bits<8>(field)); }
  // MFC's string: a byte length, FF and a u16, or FF FF FF and a u32; the
  // marker FF FE FF before such a length makes it a UTF-16 string counted in
  // units, converted to Shift-JIS here.
  std::string CString(const char* field) {
    std::string s;
    CString(field, s);
    return s;
  }
  // The same into a string that exists already: a record's own field, whose
  // short-string buffer takes most texts without allocating.
  void CString(const char* field, std::string& out);
  // The same length prefix, and the bytes it counts passed over unread.
  void SkipCString(const char* field) {
    const StringLength length = CStringLength(field);
    pos_ += length.unicode ? 2 * length.units : length.units;
  }
  // A count of list elements: a u16, or FFFF and a u32.
  std::uint32_t ListCount(const char* field);
  // A class tag; one that refers to an object, not a class, is refused.
  jww::ClassTag ClassTag(const char* field) {
    const std::uint64_t start = pos_;
    const std::uint16_t word = U16(field);
    if (word == 0xFFFF) {
      U16("schema");
      const std::uint16_t length = U16("class name length");
      if (length > Left()) Short(length, "class name");
      const std::string_view name(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
      pos_ += length;
      return {.introduces = true, .name = name, .number = 0};
    }
    if (word == 0x7FFF) {
      const std::uint32_t big = U32(field);
      if (!(big & 0x80000000u)) Fail(start, field, "a reference to an object where a class belongs");
      return {.introduces = false, .name = {}, .number = big & 0x7FFFFFFFu};
    }
    if (!(word & 0x8000))
      Fail(start, field, "a reference to object " + std::to_string(word) + " where a class belongs");
    return {.introduces = false, .name = {}, .number = word & 0x7FFFu};
  }
  std::string Bytes(std::size_t n, const char* field);
  void Skip(std::uint64_t n, const char* field) {
    if (n > Left()) Short(n, field);
    pos_ += n;
  }

  std::uint64_t Position() const { return pos_; }
  // The bytes not read yet, for a look ahead that reads no field.
  std::span<const std::uint8_t> Ahead() const { return bytes_.subspan(static_cast<std::size_t>(pos_)); }
  std::uint64_t Left() const { return bytes_.size() - pos_; }

  // Fields of a record that lie wholly within the file, read with one check
  // for them all: the fixed part of each record, which is most of a drawing.
  // Has the archive's reading functions; the fields' names are for the
  // checked reads that take a record the file ends within.
  class Fields {
   public:
    std::uint8_t U8(const char*) { return static_cast<std::uint8_t>(Bits<1>()); }
    std::uint16_t U16(const char*) { return static_cast<std::uint16_t>(Bits<2>()); }
    std::uint32_t U32(const char*) { return static_cast<std::uint32_t>(Bits<4>()); }
    std::int32_t I32(const char*) { return static_cast<std::int32_t>(U32(nullptr)); }
    double F64(const char*) { return std::bit_cast<double>(Bits<8>()); }

   private:
    friend class ReadArchive;
    explicit Fields(const std::uint8_t* at) : at_(at) {}
    template <std::size_t n>
    std::uint64_t Bits() {
      const std::uint64_t v = LoadLittleEndian<n>(at_);
      at_ += n;
      return v;
    }
    const std::uint8_t* at_;
  };
  // Reads the next size bytes with read(fields), given this archive's Fields
  // when they all lie within the file and the archive itself otherwise, so a
  // file that ends within them is refused at the field where it ends.
  template <typename Read>
  void Record(std::size_t size, Read&& read) {
    if (size <= Left()) {
      Fields fields(bytes_.data() + pos_);
      read(fields);
      pos_ += size;
      assert(fields.at_ == bytes_.data() + pos_ && "a record's fields must fill the size given for them");
    } else {
      read(*this);
    }
  }
  std::size_t Warnings() const { return warnings_; }

  // A field that holds what cannot be (ReadRefusal::Kind::Damaged).
  [[noreturn]] void Fail(std::uint64_t offset, const char* field, const std::string& what) const;
  // Any refusal; its offset is the one given.
  [[noreturn]] void Refuse(std::uint64_t offset, const char* field, const std::string& what,
                           ReadRefusal refusal) const;

 private:
  template <std::size_t n>
  std::uint64_t Bits(const char* field) {
    if (n > Left()) Short(n, field);
    const std::uint64_t v = LoadLittleEndian<n>(bytes_.data() + pos_);
    pos_ += n;
    return v;
  }
  [[noreturn]] void Short(std::uint64_t n, const char* field) const;
  // A string's length prefix, with the end of its bytes checked.
  struct StringLength {
    std::uint64_t units;
    bool unicode;  // units of two bytes
  };
  StringLength CStringLength(const char* field) {
    const std::uint64_t start = pos_;
    const std::uint8_t length = U8(field);
    if (length == 0xFF) return LongCStringLength(field, start);
    if (length > Left()) PastTheEnd(start, field, length);
    return {length, false};
  }
  // The forms after a first byte of FF.
  StringLength LongCStringLength(const char* field, std::uint64_t start);
  [[noreturn]] void PastTheEnd(std::uint64_t start, const char* field, std::uint64_t size) const;

  std::span<const std::uint8_t> bytes_;
  bool goesOn_ = false;
  std::uint64_t pos_ = 0;
  std::size_t warnings_ = 0;
  const char* place_ = nullptr;
  std::uint64_t placeIndex_ = 0;
  const char* member_ = nullptr;
  std::uint64_t memberIndex_ = 0;
};

// The file's first 12 bytes: the signature, which must be "JwwData.", and a
// format version the reader takes (IsReadVersion), which it returns.
std::int32_t ReadSignatureAndVersion(ReadArchive& in);
void ReadHeader(ReadArchive& in, Document& doc, std::int32_t& version);
void ReadBody(ReadArchive& in, Document& doc, std::int32_t version);

}  // namespace zorvik::jww
