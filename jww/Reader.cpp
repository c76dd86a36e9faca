// Reading a JWW file: header, then body, into a reset document.
#include "jww/Reader.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <utility>

#include "jww/ReaderArchive.hpp"
#include "sys/Files.hpp"

namespace zorvik::jww {

namespace {

// Clears the document for a new read. Its entity arrays keep their capacity:
// a caller that reads drawing after drawing into one document fills memory
// it already has instead of asking the system for fresh pages every time.
void ResetKeepingCapacity(Document& doc) {
  EntityArrays kept = std::move(static_cast<EntityArrays&>(doc));
  ClearDocument(doc);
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

}  // namespace

void ReadJww(std::span<const std::uint8_t> bytes, Document& doc, ReadReport* report) {
  ResetKeepingCapacity(doc);
  ClearBindImages(doc);
  doc.Header.EntityCount = doc.Header.BlockDefCount = 0;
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
  const auto fail = [&](const std::string& reason) { throw sys::FileError(sys::FileError::Step::Read, path, reason); };
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) fail(ec.message());
  std::ifstream file(path, std::ios::binary);
  if (!file) fail(std::strerror(errno));
  // Not zeroed first: the file's bytes are its only content.
  const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size));
  if (!file.read(reinterpret_cast<char*>(bytes.get()), static_cast<std::streamsize>(size)) ||
      file.peek() != std::char_traits<char>::eof())
    fail("the file changed while it was read");
  ReadJww({bytes.get(), static_cast<std::size_t>(size)}, doc, report);
}

}  // namespace zorvik::jww
