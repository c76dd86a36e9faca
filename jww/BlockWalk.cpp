/*
 * Numbers the block definitions for lookup, then walks them depth first to work out height,
 * expanded count, a children-first order and the first cycle. The constructor does all of this,
 * and the other methods read its results without walking again. The lookup has to be filled before
 * the walk starts, because the walk resolves each insert through Find. Results are stored by index
 * into BlockDefs and the document is held by reference, so it must outlive the walk and keep its
 * definitions unchanged.
 */
#include "jww/BlockWalk.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "jww/Entities.hpp"

namespace zorvik::jww {
namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Distinct for each pair as long as k stays below 2^32; a larger k would run into the bits of def.
std::uint64_t Key(std::size_t def, std::size_t k) { return static_cast<std::uint64_t>(def) << 32 | k; }

// The insert that member k of def is, or nothing.
const BlockInsert* InsertOf(const EntityArrays& arrays, std::size_t k) {
  const EntityRef& ref = arrays.EntityList[k];
  if (ref.Kind != entBlock || ref.Index < 0 || static_cast<std::size_t>(ref.Index) >= arrays.Blocks.size())
    return nullptr;
  return &arrays.Blocks[static_cast<std::size_t>(ref.Index)];
}

}  // namespace

// Each operand is checked before the sum, so a + b cannot wrap. The held value, limit + 1, is
// itself over the limit, so a total that once passed it stays there through later additions.
std::uint64_t AddExpanded(std::uint64_t a, std::uint64_t b) {
  return a > kMaxExpandedEntities || b > kMaxExpandedEntities || a + b > kMaxExpandedEntities
             ? kMaxExpandedEntities + 1
             : a + b;
}

BlockWalk::BlockWalk(const Document& doc) : doc_(doc) {
  const std::size_t defs = DefinitionsOf(doc);
  if (defs > 0) {
    const auto byNumber = [](const BlockDefinition& a, const BlockDefinition& b) { return a.Number < b.Number; };
    const auto [low, high] =
        std::minmax_element(doc.BlockDefs.begin(), doc.BlockDefs.begin() + static_cast<std::ptrdiff_t>(defs), byNumber);
    const std::int64_t span = std::int64_t{high->Number} - low->Number + 1;
    // Bounds the table by the number of definitions, not by the numbers a file chooses: for 2
    // definitions the widest span is 72, so numbers 1 and 1000 go to the map. The span is taken in
    // 64 bits because the difference of two int32 numbers can overflow.
    if (span <= 4 * static_cast<std::int64_t>(defs) + 64) {
      lowest_ = low->Number;
      byOffset_.assign(static_cast<std::size_t>(span), kNone);
      // Runs backwards so that the first listed of two equal numbers is stored last and stays;
      // try_emplace below keeps the first by itself.
      for (std::size_t i = defs; i-- > 0;) byOffset_[static_cast<std::size_t>(std::int64_t{doc.BlockDefs[i].Number} - lowest_)] = i;
    } else {
      byNumber_.reserve(defs);
      for (std::size_t i = 0; i < defs; ++i) byNumber_.try_emplace(doc.BlockDefs[i].Number, i);
    }
  }
  height_.assign(defs, 0);
  expanded_.assign(defs, 0);
  order_.reserve(defs);

  // Depth first from each definition in turn, with a stack of our own: a
  // definition is on the path from when it is met until its last member is
  // looked at, and done after that.
  enum : std::uint8_t { kNew, kOnPath, kDone };
  std::vector<std::uint8_t> state(defs, kNew);
  struct Frame {
    std::size_t def, member;
  };
  std::vector<Frame> path;
  for (std::size_t root = 0; root < defs; ++root) {
    if (state[root] != kNew) continue;
    state[root] = kOnPath;
    path.push_back({root, 0});
    while (!path.empty()) {
      // Valid only until path grows or shrinks: both branches that change path continue at once,
      // and def is a copy.
      Frame& top = path.back();
      const std::size_t def = top.def;
      const BlockDefinition& definition = doc.BlockDefs[def];
      if (top.member == MembersOf(definition)) {
        ++height_[def];  // the tallest child's levels, and its own
        state[def] = kDone;
        order_.push_back(def);
        path.pop_back();
        continue;
      }
      const std::size_t k = top.member;
      const EntityRef& ref = definition.EntityList[k];
      const BlockInsert* insert = InsertOf(definition, k);
      // The definition the member inserts, or none (kNone).
      const std::size_t child = insert ? Find(insert->BlockNumber).value_or(kNone) : kNone;
      if (child != kNone && state[child] == kNew) {
        // Walked first; this member is looked at again once it is done.
        state[child] = kOnPath;
        path.push_back({child, 0});
        continue;
      }
      // Reached once per member, after any definition it inserts is finished or found on the path.
      ++top.member;
      if (!VisitEntity(definition, ref, [](const auto&) {})) continue;
      std::uint64_t stands = 1;
      if (child != kNone && state[child] == kOnPath) {
        closing_.insert(Key(def, k));
        if (cycle_.empty()) {
          const auto from = std::find_if(path.begin(), path.end(), [&](const Frame& f) { return f.def == child; });
          // From the child's frame to the top of the path: if a inserts b and b inserts a, the
          // path is {a, b} and the cycle becomes {a, b, a}.
          for (auto at = from; at != path.end(); ++at) cycle_.push_back(at->def);
          cycle_.push_back(child);
        }
      } else if (child != kNone) {
        // The child is done, so its total is final. With two lines in b, and a line and an insert
        // of b in a, b counts 2 and a counts 1 + (1 + 2) = 4.
        stands = AddExpanded(stands, expanded_[child]);
        height_[def] = std::max(height_[def], height_[child]);
      }
      expanded_[def] = AddExpanded(expanded_[def], stands);
    }
  }
}

// With no definitions both containers are empty, and the map lookup answers with nothing.
std::optional<std::size_t> BlockWalk::Find(std::int32_t number) const {
  if (!byOffset_.empty()) {
    const std::int64_t offset = std::int64_t{number} - lowest_;
    if (offset < 0 || offset >= static_cast<std::int64_t>(byOffset_.size())) return std::nullopt;
    const std::size_t def = byOffset_[static_cast<std::size_t>(offset)];
    if (def == kNone) return std::nullopt;
    return def;
  }
  const auto found = byNumber_.find(number);
  if (found == byNumber_.end()) return std::nullopt;
  return found->second;
}

bool BlockWalk::ClosesCycle(std::size_t def, std::size_t k) const { return closing_.count(Key(def, k)) != 0; }

std::optional<std::size_t> BlockWalk::Child(std::size_t def, std::size_t k) const {
  const BlockDefinition& definition = doc_.BlockDefs.at(def);
  // Must come before InsertOf, which indexes the list unchecked.
  if (k >= MembersOf(definition)) return std::nullopt;
  const BlockInsert* insert = InsertOf(definition, k);
  if (!insert || ClosesCycle(def, k)) return std::nullopt;
  return Find(insert->BlockNumber);
}

std::uint64_t BlockWalk::ExpandedEntity(const EntityArrays& arrays, const EntityRef& ref) const {
  std::uint64_t stands = 0;
  VisitEntity(arrays, ref, [&](const auto& record) {
    stands = 1;
    if constexpr (std::is_same_v<std::decay_t<decltype(record)>, BlockInsert>) {
      if (const auto def = Find(record.BlockNumber)) stands = AddExpanded(1, expanded_[*def]);
    }
  });
  return stands;
}

std::uint64_t BlockWalk::ExpandedList(const EntityArrays& arrays, std::size_t count) const {
  std::uint64_t total = 0;
  for (std::size_t k = 0; k < count && k < arrays.EntityList.size(); ++k)
    total = AddExpanded(total, ExpandedEntity(arrays, arrays.EntityList[k]));
  return total;
}

std::optional<std::size_t> BlockWalk::Deepest() const {
  if (height_.empty()) return std::nullopt;
  return static_cast<std::size_t>(std::max_element(height_.begin(), height_.end()) - height_.begin());
}

// Exactly kMaxBlockNesting levels still pass: 32 is accepted, 33 is too deep.
bool BlockWalk::NestsTooDeep() const {
  const auto deepest = Deepest();
  return deepest && height_[*deepest] > kMaxBlockNesting;
}

}  // namespace zorvik::jww
