// The drawings of an index as their printed sheets show them, read once and
// kept until their files change.
//
// A drawing is read as embedding reads it: the reader, then what its
// printout does not show left out (PrintedSheet.hpp), its block definitions
// checked (BlockNesting.hpp), then cut to its sheet. A drawing is known by
// its path; it is read again when the file's size or last write time is no
// longer what it was when it was read (a file that is not there counts as
// one without size or time, so that it is read again once it appears).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "index/Embed.hpp"
#include "index/Generation.hpp"
#include "jww/BlockWalk.hpp"
#include "jww/Document.hpp"

namespace zorvik::index {

// A drawing as its printed sheet shows it, or why it cannot be shown.
struct PrintedDrawing {
  std::unique_ptr<jww::Document> Document;  // nothing: see Problem
  std::unique_ptr<jww::BlockWalk> Walk;     // over Document's definitions
  Area Sheet;                               // its paper, centred on the origin
  std::int32_t PaperCode = 0;
  double Scale = 1;                 // of the layer group most of its entities lie in (100: 1/100)
  std::uint64_t BlockEntities = 0;  // the entities its block insertions stand for
  std::optional<NotEmbedded> Problem;
};

// Reads the drawing at path, named name (Shift-JIS, for the problem's
// words), as embedding does.
PrintedDrawing ReadPrintedDrawing(const std::filesystem::path& path, const std::string& name);

class DrawingCache {
 public:
  // The drawing at path as read when the file was as it is now, or nullptr
  // when it has not been read since it last changed.
  const PrintedDrawing* Find(const std::filesystem::path& path) const;
  // The drawing at path, read now unless Find has it.
  const PrintedDrawing& Read(const std::filesystem::path& path, const std::string& name);
  // Forgets every drawing but those at paths.
  void KeepOnly(const std::vector<std::filesystem::path>& paths);
  // Drawings read so far, again or for the first time.
  std::size_t Reads() const { return reads_; }

 private:
  struct Stamp {
    std::optional<std::uintmax_t> Size;
    std::optional<std::int64_t> Time;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const std::filesystem::path& path);
  struct Entry {
    Stamp Read;
    PrintedDrawing Drawing;
  };
  std::map<std::filesystem::path, Entry> entries_;
  std::size_t reads_ = 0;
};

}  // namespace zorvik::index
