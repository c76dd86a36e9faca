// A drawing as a cell of the index takes it, read once: its paper and scale,
// its cost against the index's limits, and its picture, kept without the
// drawing itself.
//
// It is read as embedding reads it (ReadPrintedSheet: only what its printed
// sheet shows, its definitions checked, cut to its paper), then drawn once
// into a display list in its sheet's millimetres, in palette colours (the
// index's colour scheme is the replay's), exact for a file or reduced to the
// detail a screen needs (DisplayList.hpp). The document is gone once the
// picture is made: a cell keeps what it shows, not what it was read from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "index/Embed.hpp"
#include "index/Generation.hpp"
#include "index/IndexBudget.hpp"
#include "jww/BlockWalk.hpp"
#include "jww/Document.hpp"
#include "render/DisplayList.hpp"

namespace zorvik::index {

struct CellReading {
  // The picture's detail: grid steps across the sheet's longer side that the
  // picture keeps apart; 0 keeps it exactly.
  double Detail = 0;
  // The version of the index file, for its byte limit.
  std::int32_t Version = jww::kVersion700;
};

struct CellDrawing {
  std::optional<NotEmbedded> Problem;  // the drawing cannot be shown: nothing else is set
  Area Sheet;                          // its paper, centred on the origin
  std::int32_t PaperCode = 0;
  double Scale = 1;  // of the layer group most of its entities lie in (100: 1/100)
  DrawingCost Cost;  // in an index of Reading.Version
  CellReading Reading;
  std::size_t NotFinite = 0;  // entities left out for a value that is not finite
  std::size_t Skipped = 0;    // list entries and insertions the picture could not draw
  std::shared_ptr<const render::DisplayList> Picture;
};

// Reads the drawing at path, named name (Shift-JIS), as a cell takes it.
// Never raises for what the file holds: a drawing that cannot be read or
// taken is a CellDrawing with its Problem.
CellDrawing ReadCellDrawing(const std::filesystem::path& path, const std::string& name, const CellReading& reading);

// The same from a drawing read already as a cell takes it (ReadPrintedSheet),
// for one who reads it to embed it too.
CellDrawing MakeCellDrawing(const jww::Document& printed, const jww::BlockWalk& walk, std::size_t notFinite,
                            const std::string& name, const CellReading& reading);

}  // namespace zorvik::index
