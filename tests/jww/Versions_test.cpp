/*
 * Checks the JWW versions of kVersions as a text such as 3.51, as an index into the list and as a
 * number such as 351. Texts are checked in both directions, numbers apart for writing and for
 * reading. The expected values are spelled out, so a change to the list must be made here too.
 */
#include "jww/Versions.hpp"

#include <gtest/gtest.h>

namespace zorvik::jww {
namespace {

TEST(Versions, TextsOfEveryVersion) {
  const char* texts[] = {"2.20", "2.23", "2.25", "2.30", "3.00", "3.51", "4.20", "6.00", "7.00"};
  ASSERT_EQ(std::size(texts), kVersions.size());
  for (std::size_t i = 0; i < kVersions.size(); ++i) {
    EXPECT_EQ(VersionText(kVersions[i]), texts[i]);
    EXPECT_EQ(VersionOfText(texts[i]), kVersions[i]);
  }
  // The text must match to the character: 5.00 has the right shape but no entry, and a trailing
  // space spoils 7.00.
  for (const char* other : {"7.0", "7", "700", "5.00", "", "7.00 "}) EXPECT_EQ(VersionOfText(other), std::nullopt) << other;
}

TEST(VersionForIndex, ListOrderAndFallback) {
  const std::int32_t expected[] = {220, 223, 225, 230, 300, 351, 420, 600, 700};
  for (std::int32_t i = 0; i < 9; ++i) EXPECT_EQ(VersionForIndex(i), expected[i]) << i;
  EXPECT_EQ(VersionForIndex(-1), 700);
  EXPECT_EQ(VersionForIndex(9), 700);
}

TEST(Versions, WrittenAndReadNumbers) {
  const struct {
    std::int32_t version;
    bool written, read;
  } cases[] = {
      {0, false, false},   {-220, false, false}, {219, false, false}, {220, true, true},   {221, false, true},
      {229, false, true},  {230, true, true},    {410, false, true},  {420, true, true},   {699, false, true},
      {700, true, true},   {701, false, false},  {800, false, false},
  };
  // 221, 410 and 699 lie between listed versions: they are read but not written.
  for (const auto& c : cases) {
    EXPECT_EQ(IsWrittenVersion(c.version), c.written) << c.version;
    EXPECT_EQ(IsReadVersion(c.version), c.read) << c.version;
  }
  for (const std::int32_t v : kVersions) EXPECT_TRUE(IsWrittenVersion(v) && IsReadVersion(v)) << v;
  EXPECT_EQ(VersionNumbers(), "220, 223, 225, 230, 300, 351, 420, 600 and 700");
}

}  // namespace
}  // namespace zorvik::jww
