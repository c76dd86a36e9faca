// The one walk over a drawing's block definitions: which definition a
// number names.
#include "jww/BlockWalk.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "support/Documents.hpp"

namespace zorvik::jww {
namespace {

// Definitions numbered as given, in list order.
Document Numbered(const std::vector<std::int32_t>& numbers) {
  Document doc = test::SizedDocument();
  for (const std::int32_t number : numbers) test::AddBlockDef(doc, "d").Number = number;
  return doc;
}

// Numbers close together are looked up in a table from the lowest, numbers
// far apart in a map; either way the first listed of two with one number is
// the one, and a number no definition has names none.
TEST(BlockWalk, FindByTableOrMapTheFirstListedWins) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::optional<std::size_t> none;
  const struct {
    const char* name;
    std::vector<std::int32_t> numbers;
    std::vector<std::pair<std::int32_t, std::optional<std::size_t>>> finds;
  } cases[] = {
      {"close, from 1", {1, 2, 3}, {{1, 0}, {3, 2}, {0, none}, {4, none}}},
      {"close, a hole and a tie", {5, 3, 5, 8}, {{5, 0}, {3, 1}, {8, 3}, {4, none}, {2, none}, {9, none}}},
      {"close, negative", {-2, 0, -2}, {{-2, 0}, {0, 1}, {-1, none}, {-3, none}}},
      {"far apart, a tie", {7, 1'000'000, 7}, {{7, 0}, {1'000'000, 1}, {8, none}, {500'000, none}}},
      {"the ends of the numbers", {kMin, kMax, kMax}, {{kMin, 0}, {kMax, 1}, {0, none}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Document doc = Numbered(c.numbers);
    const BlockWalk walk(doc);
    for (const auto& [number, def] : c.finds) EXPECT_EQ(walk.Find(number), def) << number;
  }
  // Only the definitions the header counts.
  Document counted = Numbered({1, 2});
  counted.Header.BlockDefCount = 1;
  EXPECT_EQ(BlockWalk(counted).Find(2), none);
  EXPECT_EQ(BlockWalk(Numbered({})).Find(0), none);
}

}  // namespace
}  // namespace zorvik::jww
