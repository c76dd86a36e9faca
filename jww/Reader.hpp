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

namespace zorvik::jww {

// A file the reader cannot take: names the byte offset and the field.
class JwwReadError : public JwwError {
 public:
  JwwReadError(std::uint64_t offset, std::string field, const std::string& what);
  std::uint64_t Offset() const { return offset_; }
  const std::string& Field() const { return field_; }

 private:
  std::uint64_t offset_;
  std::string field_;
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

// Reads the file at path; raises JwwReadError, or sys::FileError naming the
// file when it cannot be read, is larger than kMaxDrawingFileBytes or does
// not fit in memory. The signature and the format version are checked from
// the first bytes, and the header of a file above a megabyte from its first
// megabyte, before the rest is read.
void ReadJwwFile(const std::filesystem::path& path, Document& doc, ReadReport* report = nullptr);

}  // namespace zorvik::jww
