// Block definitions that an index drawing cannot carry safely: cycles, deep
// chains, and inserts that expand beyond the budget.
#include "index/BlockNesting.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/Documents.hpp"

namespace zorvik::index {
namespace {

jww::BlockInsert InsertOf(std::int32_t number) {
  jww::BlockInsert insert;
  insert.BlockNumber = number;
  insert.ScaleX = insert.ScaleY = 1;
  return insert;
}

jww::BlockDefinition& Define(jww::Document& doc, std::int32_t number, const std::string& name) {
  jww::BlockDefinition& def = test::AddBlockDef(doc, name);
  def.Number = number;
  return def;
}

// Definitions 1 .. depth, each inserting the next; the drawing inserts 1.
jww::Document Chain(std::int32_t depth) {
  jww::Document doc = test::SizedDocument();
  doc.BlockDefs.reserve(static_cast<std::size_t>(depth));
  for (std::int32_t n = 1; n <= depth; ++n) {
    jww::BlockDefinition& def = Define(doc, n, "d" + std::to_string(n));
    test::AddMember(def, jww::Line{});
    if (n < depth) test::AddMember(def, InsertOf(n + 1));
  }
  test::AddEntity(doc, InsertOf(1));
  return doc;
}

// The problem as its kind, the definitions it names and the limit passed
// ("TooDeep d1 32"), or "(none)".
std::string Described(const jww::Document& doc) {
  const auto problem = BlockNestingProblem(doc);
  if (!problem) return "(none)";
  using Kind = NestingProblem::Kind;
  std::string described = problem->What == Kind::InsertsItself     ? "InsertsItself"
                          : problem->What == Kind::InsertEachOther ? "InsertEachOther"
                          : problem->What == Kind::TooDeep         ? "TooDeep"
                                                                   : "TooLarge";
  for (const std::string& name : problem->Definitions) described += " " + name;
  if (problem->Limit) described += " " + std::to_string(problem->Limit);
  return described;
}

TEST(BlockNesting, CyclesAreNamed) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::int32_t, std::int32_t>> inserts;  // definition -> definition it inserts
    const char* problem;
  };
  const Case cases[] = {
      {"none", {{1, 2}, {2, 3}, {1, 3}}, nullptr},
      {"inserts itself", {{1, 2}, {2, 2}}, "InsertsItself B"},
      {"A -> B -> A", {{1, 2}, {2, 1}}, "InsertEachOther A B A"},
      {"a cycle below", {{1, 2}, {2, 3}, {3, 2}}, "InsertEachOther B C B"},
      {"an insert of a number nobody has", {{1, 9}}, nullptr},
  };
  for (const Case& c : cases) {
    jww::Document doc = test::SizedDocument();
    for (const auto& [number, name] : {std::pair{1, "A"}, std::pair{2, "B"}, std::pair{3, "C"}})
      Define(doc, number, name);
    for (const auto& [from, to] : c.inserts)
      test::AddMember(doc.BlockDefs.at(static_cast<std::size_t>(from - 1)), InsertOf(to));
    EXPECT_EQ(Described(doc), c.problem ? c.problem : "(none)") << c.name;
  }

  // The front ends word it from the kind and the names, in cycle order.
  jww::Document cycle = test::SizedDocument();
  for (const auto& [number, name] : {std::pair{1, "A"}, std::pair{2, "B"}}) Define(cycle, number, name);
  test::AddMember(cycle.BlockDefs[0], InsertOf(2));
  test::AddMember(cycle.BlockDefs[1], InsertOf(1));
  const auto problem = BlockNestingProblem(cycle);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->What, NestingProblem::Kind::InsertEachOther);
  EXPECT_EQ(problem->Definitions, (std::vector<std::string>{"A", "B", "A"}));

  // A cycle that nothing inserts is found all the same: the index would
  // carry it.
  jww::Document unused = test::SizedDocument();
  test::AddMember(Define(unused, 5, "loop"), InsertOf(5));
  EXPECT_EQ(Described(unused), "InsertsItself loop");
}

TEST(BlockNesting, DepthUpToTheLimitWhateverTheOrder) {
  // The definitions listed as inserted (d1 first) and leaf first.
  for (const bool leafFirst : {false, true}) {
    SCOPED_TRACE(leafFirst ? "leaf first" : "root first");
    const auto chain = [&](std::int32_t depth) {
      jww::Document doc = Chain(depth);
      if (leafFirst) std::reverse(doc.BlockDefs.begin(), doc.BlockDefs.end());
      return doc;
    };
    EXPECT_FALSE(BlockNestingProblem(chain(kMaxBlockNesting)));
    EXPECT_EQ(Described(chain(kMaxBlockNesting + 1)), "TooDeep d1 32");
    // Forty thousand deep: refused without running deep itself.
    EXPECT_EQ(BlockNestingProblem(chain(40'000))->What, NestingProblem::Kind::TooDeep);
  }
}

// Each level of a chain also inserts a one-line leaf, after the next level
// at odd levels and before it at even ones: the tallest child decides the
// height, whichever member inserts it.
TEST(BlockNesting, TheTallestChildDecidesNotTheLastOrTheFirst) {
  const auto chain = [](std::int32_t depth) {
    jww::Document doc = test::SizedDocument();
    const std::int32_t leaf = depth + 1;
    test::AddMember(Define(doc, leaf, "leaf"), jww::Line{});
    for (std::int32_t n = 1; n <= depth; ++n) {
      jww::BlockDefinition& def = Define(doc, n, "d" + std::to_string(n));
      if (n % 2 == 0) test::AddMember(def, InsertOf(leaf));
      if (n < depth) test::AddMember(def, InsertOf(n + 1));
      if (n % 2 == 1) test::AddMember(def, InsertOf(leaf));
    }
    test::AddEntity(doc, InsertOf(1));
    return doc;
  };
  // The chain's levels and the leaf below the last.
  EXPECT_EQ(Described(chain(kMaxBlockNesting - 1)), "(none)");
  EXPECT_EQ(Described(chain(kMaxBlockNesting)), "TooDeep d1 32");
}

TEST(BlockNesting, ExpansionWithinTheBudget) {
  // A definition of `lines` lines inserted `inserts` times by the drawing,
  // or by a definition `by` that the drawing inserts once.
  const auto fan = [](std::int32_t lines, std::int32_t inserts, bool byDefinition) {
    jww::Document doc = test::SizedDocument();
    jww::BlockDefinition& leaf = Define(doc, 1, "leaf");
    for (std::int32_t k = 0; k < lines; ++k) test::AddMember(leaf, jww::Line{});
    if (byDefinition) {
      jww::BlockDefinition& by = Define(doc, 2, "by");
      for (std::int32_t k = 0; k < inserts; ++k) test::AddMember(by, InsertOf(1));
      test::AddEntity(doc, InsertOf(2));
    } else {
      for (std::int32_t k = 0; k < inserts; ++k) test::AddEntity(doc, InsertOf(1));
    }
    return doc;
  };
  // Each insert counts itself: 1,000 inserts of 9,999 lines are 10,000,000.
  EXPECT_EQ(Described(fan(9'999, 1'000, false)), "(none)");
  EXPECT_EQ(Described(fan(9'999, 1'001, false)), "TooLarge 10000000");
  EXPECT_EQ(Described(fan(9'999, 1'001, true)), "TooLarge by 10000000");
  // Inserts of an empty definition, or of one nobody has, count as well.
  EXPECT_EQ(Described(fan(0, 100'000, true)), "(none)");
  jww::Document missing = fan(0, 10'000, true);
  missing.BlockDefs[1].Blocks.assign(10'000, InsertOf(7));
  for (int k = 0; k < 1'000; ++k) test::AddEntity(missing, InsertOf(2));
  EXPECT_EQ(Described(missing), "TooLarge 10000000");

  // Each level inserts the one below ten times: far past any count a 64-bit
  // number holds, still refused, at the first level past the budget.
  jww::Document tower = test::SizedDocument();
  test::AddMember(Define(tower, 1, "level1"), jww::Line{});
  for (std::int32_t n = 2; n <= 30; ++n) {
    jww::BlockDefinition& def = Define(tower, n, "level" + std::to_string(n));
    for (int k = 0; k < 10; ++k) test::AddMember(def, InsertOf(n - 1));
  }
  EXPECT_EQ(Described(tower), "TooLarge level8 10000000");
}

}  // namespace
}  // namespace zorvik::index
