// Whether a drawing's block definitions can be carried into an index drawing
// without handing its readers a hazard.
//
// A definition that inserts itself, directly or through others, makes any
// reader that expands blocks loop; a chain of definitions nested very deep
// runs a recursive reader out of stack; and inserts of inserts multiply, so
// that a small file can stand for more entities than any reader can hold.
// The limits below are far beyond what a drawing made by hand holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jww/BlockWalk.hpp"
#include "jww/Document.hpp"

namespace zorvik::index {

using jww::kMaxBlockNesting;
using jww::kMaxExpandedEntities;

// Why a drawing's block definitions cannot be embedded safely. Each front
// end words it in its own language from the kind, the definitions named and
// the limit.
struct NestingProblem {
  enum class Kind {
    InsertsItself,    // Definitions: the one definition
    InsertEachOther,  // Definitions: the cycle in order, its first again at the end
    TooDeep,          // Definitions: the first of the chain
    TooLarge,         // Definitions: the one that expands too far; none for
                      // the drawing's own inserts
  };
  Kind What = Kind::TooLarge;
  std::vector<std::string> Definitions;  // Shift-JIS names
  // The limit passed: kMaxBlockNesting (TooDeep), kMaxExpandedEntities
  // (TooLarge); 0 for a cycle.
  std::uint64_t Limit = 0;
};

// What keeps the drawing's block definitions from being embedded safely, or
// nothing when they can: the first cycle, else the deepest chain past the
// limit, else the first definition, or else the drawing, that stands for
// more entities than the budget. An insert of a number that no definition
// has shows nothing, and counts as one entity.
std::optional<NestingProblem> BlockNestingProblem(const jww::Document& doc, const jww::BlockWalk& walk);
std::optional<NestingProblem> BlockNestingProblem(const jww::Document& doc);

}  // namespace zorvik::index
