// Index drawings that carry their drawings.
//
// Each cell gets the drawing itself in place of its image reference: all the
// drawing's entities in one block definition named after the drawing,
// inserted once in the cell. The drawing's sheet (its paper, scaled by the
// layer group most of its entities lie in, centred on the origin) is fitted
// into the area the image would take: the cell less the insets and the
// label, centred, aspect kept. The drawing's own block definitions come
// along with new numbers, so that numbers of different drawings never
// collide; every entity keeps its attributes. A drawing brings what its
// printed sheet shows (see PrintedSheet.hpp); one whose block definitions
// insert each other, nest too deep or expand too far (see BlockNesting.hpp)
// keeps its image reference, as does one that cannot be read. The drawings
// are read on a few threads, a few ahead of the one the index takes, and
// taken in cell order: the index holds what it has taken, and at most a few
// drawings read or being read.
//
// What the index writes, zorvik must read and draw: the whole index stands
// for no more entities than the walk's budget, and its file stays within the
// reader's limit. A drawing that would take the index past either keeps its
// image reference; the drawings after it may still fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "index/BlockNesting.hpp"
#include "index/Generation.hpp"
#include "jww/BlockWalk.hpp"
#include "jww/Document.hpp"
#include "jww/Reader.hpp"
#include "sys/Files.hpp"

namespace zorvik::index {

// The sheet of a drawing by its paper code, centred on the origin.
Area SheetArea(std::int32_t paperCode);

// The insertion that fits a sheet of drawing units into an area.
jww::BlockInsert FitSheet(const Area& sheet, const Area& area);

// Why a drawing could not be put into its cell, which keeps its image
// reference: facts that each front end words in its own language.
//
// The file could not be opened or read: the step, the file and the
// system's reason.
struct CannotReadFile {
  sys::FileError Error;
};
// The reader refused the file: the refusal, and the reader's own words
// (what() of its error, in English).
struct ReaderRefused {
  jww::ReadRefusal Refusal;
  std::string ReaderWords;  // UTF-8
};
// The whole index, with the drawing, would stand for more than Limit
// entities, every insert expanded.
struct IndexTooManyEntities {
  std::uint64_t Limit = 0;
};
// The index file, with the drawing, would be larger than Limit bytes, the
// largest file the reader takes.
struct IndexTooLarge {
  std::uint64_t Limit = 0;
};
// Reading failed in a way none of the above names: the words of what was
// raised, for want of better.
struct ReadFailed {
  std::string What;  // UTF-8
};
// Its block definitions cannot be carried safely: NestingProblem.
using NotEmbeddedCause =
    std::variant<CannotReadFile, ReaderRefused, NestingProblem, IndexTooManyEntities, IndexTooLarge, ReadFailed>;

struct NotEmbedded {
  std::string Drawing = {};  // Shift-JIS file name
  NotEmbeddedCause Cause = ReadFailed{};
};

// A drawing embedded without its entities whose values are not finite
// numbers, which no reader can draw.
struct PartlyEmbedded {
  std::string Drawing;  // Shift-JIS file name
  std::size_t LeftOut = 0;
};

struct Embedded {
  std::vector<index::NotEmbedded> KeptReference;
  std::vector<PartlyEmbedded> Partly;
};

// Reads the drawing at path into doc as a cell takes it: what its printed
// sheet shows (see PrintedSheet.hpp), cut to its sheet (SheetArea of its
// paper code), once its block definitions are known to be safe; or why it
// cannot be taken (Drawing left empty for the caller). notFinite counts the
// entities left out for a value that is not finite; walk gets the one walk
// over doc's definitions, made when they are known to print.
std::optional<NotEmbedded> ReadPrintedSheet(const std::filesystem::path& path, jww::Document& doc,
                                            std::size_t& notFinite, std::unique_ptr<jww::BlockWalk>& walk);

struct EmbedHooks {
  std::function<void(std::size_t n, std::size_t total)> Progress;  // before drawing n (1-based) is read
  std::function<void(const NotEmbedded&)> Failed;                   // as soon as a drawing cannot be read
  // A drawing read as a cell takes it, before the index takes it (or its
  // limits refuse it), for one who draws it too: its path and name, the
  // drawing, the walk over its definitions and the entities left out.
  std::function<void(const std::filesystem::path& path, const std::string& name, const jww::Document& printed,
                     const jww::BlockWalk& walk, std::size_t notFinite)>
      Taken;
};

// Fills the cells of the index drawing with their drawings (read from
// folder), each fitted into its cell's image area, below its label, for a
// file of version; returns the drawings that kept their image reference and
// those that lost entities. The index's entities become the cells', in cell
// order.
// maxBytes is the largest index file, the reader's limit but in tests.
Embedded EmbedDrawings(jww::Document& index, const std::vector<Cell>& cells, const std::filesystem::path& folder,
                       const EmbedHooks& hooks, std::int32_t version = jww::kVersion700,
                       std::uint64_t maxBytes = jww::kMaxDrawingFileBytes);

}  // namespace zorvik::index
