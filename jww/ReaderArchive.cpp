/*
 * Holds the less frequent paths of the archive: long length prefixes, string conversion and the
 * errors. Reads check the bytes left before they move pos_, and a failed check ends in Short or
 * PastTheEnd. Both throw FileGoesOn when the archive holds only the start of a file; otherwise
 * they go through Refuse, which adds the current place and member to the field's name.
 */
#include "jww/ReaderArchive.hpp"

#include "text/Encoding.hpp"

namespace zorvik::jww {
namespace {

std::string Describe(std::uint64_t offset, const std::string& field, const std::string& what) {
  return "byte " + std::to_string(offset) + ", " + field + ": " + what;
}

}  // namespace

// The base is built first, so Describe reads field before it is moved from.
JwwReadError::JwwReadError(std::uint64_t offset, std::string field, const std::string& what, ReadRefusal refusal)
    : JwwError(Describe(offset, field, what)), field_(std::move(field)), refusal_(refusal) {
  // Keeps Offset() equal to the offset in the message, whatever refusal carried.
  refusal_.Offset = offset;
}

void ReadArchive::Fail(std::uint64_t offset, const char* field, const std::string& what) const {
  Refuse(offset, field, what, {});
}

void ReadArchive::Refuse(std::uint64_t offset, const char* field, const std::string& what, ReadRefusal refusal) const {
  std::string name;
  if (place_) name = std::string(place_) + " " + std::to_string(placeIndex_) + ", ";
  if (member_) name += std::string(member_) + " " + std::to_string(memberIndex_) + ", ";
  name += field;
  throw JwwReadError(offset, name, what, refusal);
}

void ReadArchive::Short(std::uint64_t n, const char* field) const {
  if (goesOn_) throw FileGoesOn{};
  // Callers ensure n > Left(), so this cannot wrap: 4 bytes wanted with 1 left gives 3.
  const std::uint64_t missing = n - Left();
  Refuse(pos_, field, "the file ends " + std::to_string(missing) + " byte" + (missing == 1 ? "" : "s") + " short of it",
         {.What = ReadRefusal::Kind::Cut, .Bytes = missing});
}

std::string ReadArchive::Bytes(std::size_t n, const char* field) {
  if (n > Left()) Short(n, field);
  std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
  pos_ += n;
  return s;
}

std::uint32_t ReadArchive::ListCount(const char* field) {
  const std::uint16_t n = U16(field);
  return n == 0xFFFF ? U32(field) : n;
}

// Runs after the first FF is consumed; start still points at it, for the errors. The bytes FF FE
// FF 03 read as U16 FFFE, then U8 3: three units, six bytes.
ReadArchive::StringLength ReadArchive::LongCStringLength(const char* field, std::uint64_t start) {
  bool unicode = false;
  std::uint64_t length = U16(field);
  if (length == 0xFFFE) {
    unicode = true;
    length = U8(field);
    if (length == 0xFF) length = U16(field);
  }
  if (length == 0xFFFF) {
    length = U32(field);
    if (length == 0xFFFFFFFF) Fail(start, field, "a text longer than 4 GB");
  }
  // 64-bit, so doubling a u32 count cannot overflow.
  const std::uint64_t size = unicode ? 2 * length : length;
  if (size > Left()) PastTheEnd(start, field, size);
  return {length, unicode};
}

void ReadArchive::PastTheEnd(std::uint64_t start, const char* field, std::uint64_t size) const {
  if (goesOn_) throw FileGoesOn{};
  Refuse(start, field,
         "a text of " + std::to_string(size) + " bytes runs " + std::to_string(size - Left()) + " bytes past the end",
         {.What = ReadRefusal::Kind::Cut, .Bytes = size - Left()});
}

void ReadArchive::CString(const char* field, std::string& out) {
  const StringLength length = CStringLength(field);
  if (!length.unicode) {
    out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), static_cast<std::size_t>(length.units));
    pos_ += length.units;
    return;
  }

  // CStringLength has already checked that all units lie within the bytes, so this allocation is
  // bounded and the loads need no check.
  std::u16string units(static_cast<std::size_t>(length.units), u'\0');
  for (char16_t& unit : units) {
    unit = static_cast<char16_t>(LoadLittleEndian<2>(bytes_.data() + pos_));
    pos_ += 2;
  }
  out = text::Utf16ToSjis(units, &warnings_);
}

}  // namespace zorvik::jww
