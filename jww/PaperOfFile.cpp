/*
 * Reads the start of a drawing into memory and steps over signature, version and memo to reach the
 * paper code.
 */
#include "jww/PaperOfFile.hpp"

#include <vector>

#include "jww/ReaderArchive.hpp"
#include "sys/Files.hpp"

namespace zorvik::jww {

std::int32_t ReadPaperCode(const std::filesystem::path& path) {
  if (sys::KindOf(path) != sys::EntryKind::File)
    throw sys::FileError(sys::FileError::Step::Read, path, "it is not a file");
  sys::InputFile file(path);
  std::vector<std::uint8_t> bytes(kPaperCodeBytes);
  // Shrinks to what was read, so a short file is refused as cut.
  bytes.resize(file.Read(bytes.data(), bytes.size()));
  ReadArchive in(bytes);
  ReadSignatureAndVersion(in);
  in.SkipCString("Memo");
  return in.I32("PaperSize");
}

}  // namespace zorvik::jww
