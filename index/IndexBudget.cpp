/*
 * Prices a drawing in expanded entities and file bytes, then admits it against running totals that
 * grow only when both limits hold.
 */
#include "index/IndexBudget.hpp"

#include <algorithm>

#include "jww/Driver.hpp"
#include "jww/Entities.hpp"

namespace zorvik::index {

DrawingCost CostInIndex(const jww::Document& src, const jww::BlockWalk& walk, const std::string& name,
                        std::int32_t version, std::int32_t dataVersion) {
  // A definition's own fields and name, and the cell's insert, within this.
  constexpr std::uint64_t kDefinitionBytes = 64;
  DrawingCost cost;
  // The leading 1 is the cell's own insert; the walk adds what the top-level entities expand to.
  cost.Entities = jww::AddExpanded(1, walk.ExpandedList(src, jww::EntitiesOf(src)));
  cost.Bytes = jww::EntityListBytes(src, src.Header.EntityCount, version, dataVersion) + kDefinitionBytes + name.size();
  for (std::size_t j = 0; j < jww::DefinitionsOf(src); ++j) {
    const jww::BlockDefinition& def = src.BlockDefs[j];
    cost.Bytes += jww::EntityListBytes(def, def.EntityCount, version, dataVersion) + kDefinitionBytes + def.Name.size();
  }
  return cost;
}

// The totals start at the index's own share: 10 cells begin with 20 entities and 1 MiB.
IndexBudget::IndexBudget(std::size_t cells, std::uint64_t maxEntities, std::uint64_t maxBytes)
    : maxEntities_(maxEntities), maxBytes_(maxBytes), entities_(2 * static_cast<std::uint64_t>(cells)),
      bytes_(std::uint64_t{1} << 20) {}

std::optional<NotEmbeddedCause> IndexBudget::Take(const DrawingCost& cost) {
  const std::uint64_t entities = jww::AddExpanded(entities_, cost.Entities);
  if (entities > maxEntities_) return IndexTooManyEntities{maxEntities_};
  // With a limit under 1 MiB, bytes_ starts above it; the min then leaves room of 0, where plain
  // unsigned subtraction would wrap.
  if (cost.Bytes > maxBytes_ - std::min(bytes_, maxBytes_)) return IndexTooLarge{maxBytes_};
  entities_ = entities;
  bytes_ += cost.Bytes;
  return std::nullopt;
}

}  // namespace zorvik::index
