// The limits of the whole index, one rule for every use: embedding decides
// by it which drawings the index can carry, and every picture of the index
// (the window's pane, zorvik-cli's preview) shows a drawing as refused at
// the same drawing that embedding would refuse.
//
// What the index writes, zorvik must read and draw: the index stands for no
// more entities than the walk's budget (every insert expanded; its own
// labels and image references count two a cell), and its file stays within
// the reader's limit (its header and tables taken as 1 MiB). The drawings
// are taken in cell order; one that would take the index past a limit is
// refused, and the drawings after it may still fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "index/Embed.hpp"
#include "jww/BlockWalk.hpp"
#include "jww/Document.hpp"
#include "jww/Reader.hpp"

namespace zorvik::index {

// What a drawing, read as a cell takes it, costs the index.
struct DrawingCost {
  std::uint64_t Entities = 0;  // its cell's insert with every insert expanded
  std::uint64_t Bytes = 0;     // its definitions in a file of the given version
};

// The cost of the drawing src (read as a cell takes it, walk over its
// definitions), named name, in an index file of version whose data version
// is dataVersion.
DrawingCost CostInIndex(const jww::Document& src, const jww::BlockWalk& walk, const std::string& name,
                        std::int32_t version, std::int32_t dataVersion);

class IndexBudget {
 public:
  explicit IndexBudget(std::size_t cells, std::uint64_t maxEntities = jww::kMaxExpandedEntities,
                       std::uint64_t maxBytes = jww::kMaxDrawingFileBytes);
  // Takes the drawing into the index when both limits hold with it;
  // otherwise the limit it would pass (IndexTooManyEntities or
  // IndexTooLarge), and the budget stays as it was.
  std::optional<NotEmbeddedCause> Take(const DrawingCost& cost);

 private:
  std::uint64_t maxEntities_, maxBytes_;
  std::uint64_t entities_, bytes_;
};

}  // namespace zorvik::index
