// One walk over a drawing's block definitions, made once per document:
// which definition a number names, how deep each nests, how many entities an
// insert of it stands for, and the first cycle of definitions that insert
// each other.
//
// Insertions of blocks that insert blocks multiply: a few kilobytes can stand
// for billions of entities, a chain of definitions can nest a million deep
// and definitions can insert each other. The walk keeps its own stack, so no
// file decides how deep the program's stack goes, and it looks at each member
// of each definition once, whatever the order in which the definitions are
// listed. Pictures and embedding share its limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "jww/Document.hpp"

namespace zorvik::jww {

// Definitions inside definitions, counting the one the drawing inserts: an
// insert of a definition that holds no insert is 1 deep. Far beyond what a
// drawing made by hand holds.
inline constexpr std::size_t kMaxBlockNesting = 32;

// The entities a drawing may stand for once every insert is expanded: its
// own entities and every member met through its inserts, each insert
// counting itself as well (an insert of an empty or missing definition is
// one entity). Some ten times what a large real drawing holds.
inline constexpr std::uint64_t kMaxExpandedEntities = 10'000'000;

// a + b, held at kMaxExpandedEntities + 1 once past the limit.
std::uint64_t AddExpanded(std::uint64_t a, std::uint64_t b);

class BlockWalk {
 public:
  // The definitions that count (Header.BlockDefCount of them, as far as the
  // list goes); where two have one number, the first listed is the one.
  explicit BlockWalk(const Document& doc);

  // The definition (its index in BlockDefs) of a block number.
  std::optional<std::size_t> Find(std::int32_t number) const;

  // The definition member k of definition def inserts, when it is an insert
  // of a known definition and does not close a cycle.
  std::optional<std::size_t> Child(std::size_t def, std::size_t k) const;

  // Levels from definition def down, itself included, inserts that close a
  // cycle left aside: 1 for a definition that inserts no definition.
  std::size_t Height(std::size_t def) const { return height_.at(def); }
  // What one insert of def stands for beyond itself: its members, each
  // insert among them counting itself and what it stands for (an insert that
  // closes a cycle counts itself only). Held at kMaxExpandedEntities + 1.
  std::uint64_t Expanded(std::size_t def) const { return expanded_.at(def); }
  // What the first count entries of a list stand for.
  std::uint64_t ExpandedList(const EntityArrays& arrays, std::size_t count) const;

  // The definitions that count, each after every definition it inserts (a
  // cycle's closing insert left aside): the order in which values that
  // depend on the inserted definitions can be worked out in one loop.
  const std::vector<std::size_t>& ChildrenFirst() const { return order_; }

  // The first cycle met: the definitions in insertion order, the first of
  // them again at the end ({a, a} for a definition that inserts itself);
  // empty when the definitions insert no cycle.
  const std::vector<std::size_t>& Cycle() const { return cycle_; }
  // The definition with the most levels below it (the first listed of
  // those), or nothing when there are no definitions.
  std::optional<std::size_t> Deepest() const;
  // Whether a chain of definitions nests past kMaxBlockNesting.
  bool NestsTooDeep() const;
  // Whether the definitions neither insert each other nor nest too deep:
  // then what the walk counts is exactly what drawing the inserts meets.
  bool Bounded() const { return cycle_.empty() && !NestsTooDeep(); }
  std::size_t Count() const { return height_.size(); }

 private:
  // Whether member k of definition def inserts a definition that is being
  // walked at that point: the insert that closes a cycle.
  bool ClosesCycle(std::size_t def, std::size_t k) const;
  // What an entity of a list stands for: 1, and for an insert of a known
  // definition what that stands for besides; 0 for an entry pointing nowhere.
  std::uint64_t ExpandedEntity(const EntityArrays& arrays, const EntityRef& ref) const;

  const Document& doc_;
  // The definitions by number: a table from the lowest number when the
  // numbers lie close together (as a drawing numbers them, from 1 on),
  // otherwise a map.
  std::int32_t lowest_ = 0;
  std::vector<std::size_t> byOffset_;
  std::unordered_map<std::int32_t, std::size_t> byNumber_;
  std::unordered_set<std::uint64_t> closing_;  // def << 32 | member
  std::vector<std::size_t> height_;
  std::vector<std::uint64_t> expanded_;
  std::vector<std::size_t> order_;
  std::vector<std::size_t> cycle_;
};

}  // namespace zorvik::jww
