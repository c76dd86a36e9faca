// Reading a JWW file into a drawing document: the read side of the writer.
//
// The reader takes every format version from 2.20 to 7.00 and the numbers
// between them (IsReadVersion), every header row of each, the seven entity
// kinds, block definitions (also those that insert others) and the
// bound-image section. Texts come into the document as
// Shift-JIS: MFC's Unicode strings, which Jw_cad 8 and later write at 7.00,
// are converted, and a character Shift-JIS cannot hold becomes "?".
//
// A file that does not hold what its own counts and tags promise is refused
// with a JwwReadError that names the byte offset and the field; the reader
// never allocates more than the file's bytes could fill.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "jww/Document.hpp"
#include "jww/Driver.hpp"
#include "sys/Files.hpp"

namespace zorvik::jww {

// Why the reader refused a drawing, as facts each front end words in its
// own language: the kind, and the numbers that go with it.
struct ReadRefusal {
  enum class Kind {
    NotJww,          // no "JwwData." at its start
    UnknownVersion,  // Version: a format version the reader does not take
    Cut,             // the file ends Bytes short of the field at Offset
    Damaged,         // the field at Offset holds what cannot be
    TooLarge,        // Bytes, beyond kMaxDrawingFileBytes
    Changed,         // the file changed while it was read
    NoMemory,        // not enough memory for its Bytes
  };
  Kind What = Kind::Damaged;
  std::uint64_t Offset = 0;  // the byte where the field begins
  std::int32_t Version = 0;  // the version the file gives
  std::uint64_t Bytes = 0;   // missing (Cut), the file's size (TooLarge, NoMemory)
};

// A file the reader cannot take: what() names the byte offset and the field
// in English.
class JwwReadError : public JwwError {
 public:
  JwwReadError(std::uint64_t offset, std::string field, const std::string& what, ReadRefusal refusal = {});
  std::uint64_t Offset() const { return refusal_.Offset; }
  const std::string& Field() const { return field_; }
  const ReadRefusal& Refusal() const { return refusal_; }

 private:
  std::string field_;
  ReadRefusal refusal_;
};

// A drawing file refused as a whole (too large, changed while read, beyond
// the memory there is); what() reads as any sys::FileError.
class DrawingFileRefused : public sys::FileError {
 public:
  DrawingFileRefused(const std::filesystem::path& file, const std::string& reason, ReadRefusal refusal)
      : sys::FileError(Step::Read, file, reason), refusal_(refusal) {}
  const ReadRefusal& Refusal() const { return refusal_; }

 private:
  ReadRefusal refusal_;
};

struct ReadReport {
  std::int32_t Version = 0;  // the file's format version (IsReadVersion)
  std::size_t Warnings = 0;  // characters Shift-JIS cannot hold, read as '?'
};

// Reads a whole JWW file held in memory into doc (doc is reset first).
// The document takes the file's format version as Header.DataVersion; the
// bound images found in the file are listed in BindImages, marked used.
void ReadJww(std::span<const std::uint8_t> bytes, Document& doc, ReadReport* report = nullptr);
// The largest file ReadJwwFile takes: 512 MiB. Jw_cad, a 32-bit program that
// holds a whole drawing in memory several times over, saves files of some
// megabytes, and a few tens at the very most; anything near this size is not
// a drawing, and reading it would take that much memory and more.
inline constexpr std::uint64_t kMaxDrawingFileBytes = std::uint64_t{512} << 20;

// Reads the file at path; raises JwwReadError, DrawingFileRefused when it is
// larger than kMaxDrawingFileBytes, changes while it is read or does not fit
// in memory, or sys::FileError naming the file when it cannot be opened or
// read. The signature and the format version are checked from the first
// bytes, and the header of a file above a megabyte from its first megabyte,
// before the rest is read.
void ReadJwwFile(const std::filesystem::path& path, Document& doc, ReadReport* report = nullptr);

}  // namespace zorvik::jww
