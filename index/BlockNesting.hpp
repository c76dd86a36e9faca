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

#include "jww/Document.hpp"

namespace zorvik::index {

// Definitions inside definitions, counting the one the drawing inserts: an
// insert of a definition that holds no insert is 1 deep.
inline constexpr std::size_t kMaxBlockNesting = 32;

// Entities the drawing shows once every insert is expanded, its own entities
// included; also the limit for what any one definition expands to.
inline constexpr std::uint64_t kMaxExpandedEntities = 10'000'000;

// Why the drawing's block definitions cannot be embedded safely (UTF-8, the
// definitions named), or nothing when they can. Inserts of numbers that no
// definition has are left aside: they show nothing.
std::optional<std::string> BlockNestingProblem(const jww::Document& doc);

}  // namespace zorvik::index
