#include "index/BlockNesting.hpp"

#include "jww/Entities.hpp"
#include "text/Encoding.hpp"

namespace zorvik::index {

std::optional<NestingProblem> BlockNestingProblem(const jww::Document& doc, const jww::BlockWalk& walk) {
  const auto name = [&](std::size_t def) { return doc.BlockDefs[def].Name; };
  // Every definition, inserted or not: the index carries them all.
  if (const std::vector<std::size_t>& cycle = walk.Cycle(); !cycle.empty()) {
    if (cycle.size() == 2) return NestingProblem{NestingProblem::Kind::InsertsItself, {name(cycle[0])}};
    NestingProblem problem{NestingProblem::Kind::InsertEachOther, {}};
    for (const std::size_t def : cycle) problem.Definitions.push_back(name(def));
    return problem;
  }
  if (walk.NestsTooDeep()) return NestingProblem{NestingProblem::Kind::TooDeep, {name(*walk.Deepest())}};
  for (const std::size_t def : walk.ChildrenFirst())
    if (walk.Expanded(def) > kMaxExpandedEntities) return NestingProblem{NestingProblem::Kind::TooLarge, {name(def)}};
  if (walk.ExpandedList(doc, jww::EntitiesOf(doc)) > kMaxExpandedEntities)
    return NestingProblem{NestingProblem::Kind::TooLarge, {}};
  return std::nullopt;
}

std::optional<NestingProblem> BlockNestingProblem(const jww::Document& doc) {
  return BlockNestingProblem(doc, jww::BlockWalk(doc));
}

std::string NestingProblem::Describe() const {
  const auto quoted = [&](std::size_t i) { return "'" + text::SjisToUtf8(Definitions.at(i)) + "'"; };
  const std::string beyondBudget = " to more than " + std::to_string(kMaxExpandedEntities) + " entities";
  switch (What) {
    case Kind::InsertsItself:
      return "block definition " + quoted(0) + " inserts itself";
    case Kind::InsertEachOther: {
      std::string names = quoted(0);
      for (std::size_t i = 1; i < Definitions.size(); ++i) names += " -> " + quoted(i);
      return "block definitions " + names + " insert each other";
    }
    case Kind::TooDeep:
      return "block definitions nested more than " + std::to_string(kMaxBlockNesting) + " deep (" + quoted(0) +
             " and on)";
    case Kind::TooLarge:
      break;
  }
  if (Definitions.empty()) return "the drawing's inserts expand" + beyondBudget;
  return "block definition " + quoted(0) + " expands" + beyondBudget;
}

}  // namespace zorvik::index
