// Reading a JWW file: header, then body, into a reset document.
#include "jww/reader.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "jww/reader_archive.hpp"
#include "sys/Files.hpp"

namespace zorvik::jww {

// The old drawing is gone before the first byte is parsed, so an exception from either read leaves
// doc emptied or partly filled.
void ReadJww(std::span<const std::uint8_t> bytes, Document& doc, ReadReport* report) {
  ClearDocument(doc);
  ClearBindImages(doc);
  // ClearDocument keeps these two counts, and ClearBindImages keeps the switch below; without the
  // resets, values of the previous drawing would carry over.
  doc.Header.EntityCount = doc.Header.BlockDefCount = 0;
  doc.EmbedBindImages = false;
  ReadArchive in(bytes);
  std::int32_t version = 0;
  ReadHeader(in, doc, version);
  ReadBody(in, doc, version);
  // Reached only when both reads succeed; otherwise the caller's report stays unchanged.
  if (report) {
    report->Version = version;
    report->Warnings = in.Warnings();
  }
}

void ReadJwwFile(const std::filesystem::path& path, Document& doc, ReadReport* report) {
  const std::u8string name = path.u8string();
  const auto fail = [&](const std::string& reason) {
    throw sys::FileError("cannot read " + std::string(name.begin(), name.end()) + ": " + reason);
  };
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) fail(ec.message());
  std::ifstream file(path, std::ios::binary);
  if (!file) fail(std::strerror(errno));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // A file measured at 100 bytes but now 90 fails the read; one grown to 120 leaves a byte for
  // peek to find.
  if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)) ||
      file.peek() != std::char_traits<char>::eof())
    fail("the file changed while it was read");
  ReadJww(bytes, doc, report);
}

}  // namespace zorvik::jww
