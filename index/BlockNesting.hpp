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

#include "jww/Document.hpp"

namespace zorvik::index {

// Definitions inside definitions, counting the one the drawing inserts: an
// insert of a definition that holds no insert is 1 deep.
inline constexpr std::size_t kMaxBlockNesting = 32;

// Entities the drawing shows once every insert is expanded, its own entities
// included; also the limit for what any one definition expands to.
inline constexpr std::uint64_t kMaxExpandedEntities = 10'000'000;

// Why a drawing's block definitions cannot be embedded safely. Each front
// end words it in its own language from the kind and the definitions named.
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

  // In English, the definitions quoted: "block definition 'b1' inserts itself".
  std::string Describe() const;
};

// What keeps the drawing's block definitions from being embedded safely, or
// nothing when they can. Inserts of numbers that no definition has are left
// aside: they show nothing.
std::optional<NestingProblem> BlockNestingProblem(const jww::Document& doc);

}  // namespace zorvik::index
