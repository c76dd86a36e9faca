#include "index/IndexBudget.hpp"

#include "jww/Driver.hpp"
#include "jww/Entities.hpp"

namespace zorvik::index {

DrawingCost CostInIndex(const jww::Document& src, const jww::BlockWalk& walk, const std::string& name,
                        std::int32_t version, std::int32_t dataVersion) {
  // A definition's own fields and name, and the cell's insert, within this.
  constexpr std::uint64_t kDefinitionBytes = 64;
  DrawingCost cost;
  cost.Entities = jww::AddExpanded(1, walk.ExpandedList(src, jww::EntitiesOf(src)));
  cost.Bytes = jww::EntityListBytes(src, src.Header.EntityCount, version, dataVersion) + kDefinitionBytes + name.size();
  for (std::size_t j = 0; j < jww::DefinitionsOf(src); ++j) {
    const jww::BlockDefinition& def = src.BlockDefs[j];
    cost.Bytes += jww::EntityListBytes(def, def.EntityCount, version, dataVersion) + kDefinitionBytes + def.Name.size();
  }
  return cost;
}

IndexBudget::IndexBudget(std::size_t cells, std::uint64_t maxEntities, std::uint64_t maxBytes)
    : maxEntities_(maxEntities), maxBytes_(maxBytes), entities_(2 * static_cast<std::uint64_t>(cells)),
      bytes_(std::uint64_t{1} << 20) {}

std::optional<NotEmbedded::IndexLimit> IndexBudget::Take(const DrawingCost& cost) {
  const std::uint64_t entities = jww::AddExpanded(entities_, cost.Entities);
  if (entities > maxEntities_) return NotEmbedded::IndexLimit::Entities;
  if (cost.Bytes > maxBytes_ - std::min(bytes_, maxBytes_)) return NotEmbedded::IndexLimit::Bytes;
  entities_ = entities;
  bytes_ += cost.Bytes;
  return std::nullopt;
}

NotEmbedded IndexBudget::Refusal(NotEmbedded::IndexLimit limit) const {
  if (limit == NotEmbedded::IndexLimit::Entities) return IndexTooManyEntities(maxEntities_);
  return {.Cause = "the index would be larger than " + std::to_string(maxBytes_ >> 20) +
                   " MiB with it, more than a drawing may be",
          .Limit = NotEmbedded::IndexLimit::Bytes};
}

}  // namespace zorvik::index
