/*
 * Picks the first reason not to embed a drawing's definitions; a cycle is tested first, because
 * depth and expanded size have no finite value while one exists.
 */
#include "index/BlockNesting.hpp"

#include "jww/Entities.hpp"

namespace zorvik::index {

std::optional<NestingProblem> BlockNestingProblem(const jww::Document& doc, const jww::BlockWalk& walk) {
  const auto name = [&](std::size_t def) { return doc.BlockDefs[def].Name; };
  // Every definition, inserted or not: the index carries them all.
  if (const std::vector<std::size_t>& cycle = walk.Cycle(); !cycle.empty()) {
    // The first definition is repeated at the end, so A, A is one inserting itself, while A, B, A
    // is listed whole.
    if (cycle.size() == 2) return NestingProblem{NestingProblem::Kind::InsertsItself, {name(cycle[0])}};
    NestingProblem problem{NestingProblem::Kind::InsertEachOther, {}};
    for (const std::size_t def : cycle) problem.Definitions.push_back(name(def));
    return problem;
  }
  if (walk.NestsTooDeep())
    return NestingProblem{NestingProblem::Kind::TooDeep, {name(*walk.Deepest())}, kMaxBlockNesting};
  // With children first, the inner offender is named: if A inserts B and both pass the limit, B.
  for (const std::size_t def : walk.ChildrenFirst())
    if (walk.Expanded(def) > kMaxExpandedEntities)
      return NestingProblem{NestingProblem::Kind::TooLarge, {name(def)}, kMaxExpandedEntities};
  // Definitions that each fit can still pass the limit together through the drawing's own inserts.
  if (walk.ExpandedList(doc, jww::EntitiesOf(doc)) > kMaxExpandedEntities)
    return NestingProblem{NestingProblem::Kind::TooLarge, {}, kMaxExpandedEntities};
  return std::nullopt;
}

std::optional<NestingProblem> BlockNestingProblem(const jww::Document& doc) {
  return BlockNestingProblem(doc, jww::BlockWalk(doc));
}

}  // namespace zorvik::index
