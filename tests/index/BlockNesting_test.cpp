// Block definitions that an index drawing cannot carry safely: cycles, deep
// chains, and inserts that expand beyond the budget.
#include "index/BlockNesting.hpp"

#include <gtest/gtest.h>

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

// The problem as zorvik-cli words it, or "(none)".
std::string Described(const jww::Document& doc) {
  const auto problem = BlockNestingProblem(doc);
  return problem ? problem->Describe() : "(none)";
}

TEST(BlockNesting, CyclesAreNamed) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::int32_t, std::int32_t>> inserts;  // definition -> definition it inserts
    const char* problem;
  };
  const Case cases[] = {
      {"none", {{1, 2}, {2, 3}, {1, 3}}, nullptr},
      {"inserts itself", {{1, 2}, {2, 2}}, "block definition 'B' inserts itself"},
      {"A -> B -> A", {{1, 2}, {2, 1}}, "block definitions 'A' -> 'B' -> 'A' insert each other"},
      {"a cycle below", {{1, 2}, {2, 3}, {3, 2}}, "block definitions 'B' -> 'C' -> 'B' insert each other"},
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
  EXPECT_EQ(Described(unused), "block definition 'loop' inserts itself");
}

TEST(BlockNesting, DepthUpToTheLimit) {
  EXPECT_FALSE(BlockNestingProblem(Chain(kMaxBlockNesting)));
  EXPECT_EQ(Described(Chain(kMaxBlockNesting + 1)),
            "block definitions nested more than 32 deep ('d1' and on)");
  // Ten thousand deep: refused without running deep itself.
  EXPECT_TRUE(BlockNestingProblem(Chain(10'000)));
}

TEST(BlockNesting, ExpansionWithinTheBudget) {
  // Each level inserts the one below ten times over a block of ten lines:
  // 10^(levels + 1) lines shown by one insert of the top.
  const auto tower = [](std::int32_t levels, std::int32_t topInserts) {
    jww::Document doc = test::SizedDocument();
    jww::BlockDefinition& lines = Define(doc, 1, "lines");
    for (int k = 0; k < 10; ++k) test::AddMember(lines, jww::Line{});
    for (std::int32_t n = 2; n <= levels + 1; ++n) {
      jww::BlockDefinition& def = Define(doc, n, "level" + std::to_string(n));
      for (int k = 0; k < 10; ++k) test::AddMember(def, InsertOf(n - 1));
    }
    for (std::int32_t k = 0; k < topInserts; ++k) test::AddEntity(doc, InsertOf(levels + 1));
    return doc;
  };
  EXPECT_FALSE(BlockNestingProblem(tower(6, 1))) << "10,000,000 entities";
  EXPECT_EQ(Described(tower(6, 2)),
            "the drawing's inserts expand to more than 10000000 entities");
  EXPECT_EQ(Described(tower(7, 0)),
            "block definition 'level8' expands to more than 10000000 entities");
  // Far past any count a 64-bit number holds: still refused.
  EXPECT_TRUE(BlockNestingProblem(tower(30, 1)));
}

}  // namespace
}  // namespace zorvik::index
