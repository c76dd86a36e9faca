/*
 * Looks for cycles, excessive nesting and excessive expansion among a drawing's block definitions.
 * A Walk first maps definition numbers to positions, then visits the definitions depth first, so
 * that each one's expanded entity count is stored before its inserter adds it up. The first
 * problem found ends the walk. Only when every definition has passed are the drawing's own
 * entities totalled from those stored counts. Describe turns the result into an English sentence.
 */
#include "index/BlockNesting.hpp"

#include <algorithm>
#include <map>
#include <vector>

#include "text/Encoding.hpp"

namespace zorvik::index {
namespace {

// Past the limit the exact sum no longer matters, so it sticks at 10,000,001. Otherwise both terms
// are at most 10,000,000 and the sum cannot overflow.
std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > kMaxExpandedEntities || b > kMaxExpandedEntities ? kMaxExpandedEntities + 1 : a + b;
}

// The stored count may disagree with the list: a negative one gives 0, and 5 with only 3 entries
// gives 3.
std::size_t Members(const jww::EntityArrays& arrays, std::int32_t count) {
  return std::min(static_cast<std::size_t>(std::max(count, 0)), arrays.EntityList.size());
}

// A depth-first walk over the definitions that an insert leads to, which
// stops at the first cycle, at the nesting limit or past the budget. The
// walk goes no deeper than the limit, so its recursion stays shallow.
class Walk {
 public:
  explicit Walk(const jww::Document& doc) : doc_(doc) {
    const std::size_t defs =
        std::min(static_cast<std::size_t>(std::max(doc.Header.BlockDefCount, 0)), doc.BlockDefs.size());
    // When definitions share a number, the first keeps it and inserts resolve to that one.
    for (std::size_t i = 0; i < defs; ++i) byNumber_.try_emplace(doc.BlockDefs[i].Number, i);
    state_.assign(defs, {});
  }

  std::optional<NestingProblem> Problem() {
    // Every definition, inserted or not: the index carries them all.
    for (std::size_t i = 0; i < state_.size(); ++i) {
      Visit(i);
      if (problem_) return problem_;
    }
    std::uint64_t total = 0;
    const std::size_t count = Members(doc_, doc_.Header.EntityCount);
    for (std::size_t k = 0; k < count; ++k) total = SaturatingAdd(total, Expanded(doc_, doc_.EntityList[k]));
    if (total > kMaxExpandedEntities) return NestingProblem{NestingProblem::Kind::TooLarge, {}};
    return std::nullopt;
  }

 private:
  // What the walk knows of one definition, at the same position as in BlockDefs. The height and
  // entity count hold only once done is set.
  struct State {
    bool onPath = false, done = false;
    std::size_t height = 0;     // definitions nested from this one down, itself included
    std::uint64_t entities = 0;  // what one insert of it shows
  };

  std::optional<std::size_t> Definition(std::int32_t number) const {
    const auto found = byNumber_.find(number);
    if (found == byNumber_.end()) return std::nullopt;
    return found->second;
  }

  // What one entity of arrays shows: an insert, its definition expanded.
  std::uint64_t Expanded(const jww::EntityArrays& arrays, const jww::EntityRef& ref) const {
    // The insert itself is not counted, only what it shows: two inserts of a definition with three
    // lines make 6.
    if (ref.Kind != jww::entBlock) return 1;
    const auto index = static_cast<std::size_t>(ref.Index);
    if (ref.Index < 0 || index >= arrays.Blocks.size()) return 0;
    const auto def = Definition(arrays.Blocks[index].BlockNumber);
    return def ? state_[*def].entities : 0;
  }

  void Visit(std::size_t i) {
    State& s = state_[i];
    if (s.done || problem_) return;
    path_.push_back(i);
    if (path_.size() > kMaxBlockNesting) {
      problem_ = {NestingProblem::Kind::TooDeep, {Name(path_.front())}};
      return;
    }
    // Marked before its entities are read, so that an insert leading back here is seen as a cycle.
    s.onPath = true;
    const jww::BlockDefinition& def = doc_.BlockDefs[i];
    std::size_t height = 1;
    std::uint64_t entities = 0;
    const std::size_t count = Members(def, def.EntityCount);
    for (std::size_t k = 0; k < count && !problem_; ++k) {
      const jww::EntityRef& ref = def.EntityList[k];
      if (ref.Kind == jww::entBlock && ref.Index >= 0 && static_cast<std::size_t>(ref.Index) < def.Blocks.size()) {
        if (const auto child = Definition(def.Blocks[static_cast<std::size_t>(ref.Index)].BlockNumber)) {
          // Tested before Visit, since a definition on the path is not done yet and would be
          // entered again.
          if (state_[*child].onPath) {
            problem_ = Cycle(*child);
            return;
          }
          Visit(*child);
          if (problem_) return;
          height = std::max(height, state_[*child].height + 1);
        }
      }
      entities = SaturatingAdd(entities, Expanded(def, ref));
    }
    // Counts multiply by level: with ten entities at the bottom and ten inserts in each level
    // above, the seventh reaches 10,000,000 and passes, and the eighth fails.
    if (entities > kMaxExpandedEntities) {
      problem_ = {NestingProblem::Kind::TooLarge, {Name(i)}};
      return;
    }
    State& done = state_[i];
    done.onPath = false;
    done.done = true;
    done.height = height;
    done.entities = entities;
    path_.pop_back();
  }

  const std::string& Name(std::size_t i) const { return doc_.BlockDefs[i].Name; }

  // The cycle from the definition `from` on the path back to itself.
  NestingProblem Cycle(std::size_t from) const {
    if (path_.back() == from) return {NestingProblem::Kind::InsertsItself, {Name(from)}};
    NestingProblem cycle{NestingProblem::Kind::InsertEachOther, {}};
    // With a, b, c on the path and c inserting b, the names are b, c, b; a only leads to the cycle
    // and is left out.
    for (auto at = std::find(path_.begin(), path_.end(), from); at != path_.end(); ++at)
      cycle.Definitions.push_back(Name(*at));
    cycle.Definitions.push_back(Name(from));
    return cycle;
  }

  // Held by reference, so the document must outlive the walk.
  const jww::Document& doc_;
  std::map<std::int32_t, std::size_t> byNumber_;
  std::vector<State> state_;
  std::vector<std::size_t> path_;
  std::optional<NestingProblem> problem_;
};

}  // namespace

std::optional<NestingProblem> BlockNestingProblem(const jww::Document& doc) { return Walk(doc).Problem(); }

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
  // No name means that the drawing's own total went over the limit, not a single definition.
  if (Definitions.empty()) return "the drawing's inserts expand" + beyondBudget;
  return "block definition " + quoted(0) + " expands" + beyondBudget;
}

}  // namespace zorvik::index
