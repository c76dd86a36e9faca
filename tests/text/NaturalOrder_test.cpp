/*
 * Checks the sign of CompareNatural on UTF-8 names, first pair by pair from a table, then as the
 * ordering given to std::sort. Both tests go through one helper that converts the names to UTF-16.
 * The table pins one rule per row; the sort shows the number rules working together on a list of
 * mixed digit widths.
 */
#include "text/NaturalOrder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text/Encoding.hpp"

namespace zorvik::text {
namespace {

int Compare(const char* a, const char* b) { return CompareNatural(Utf8ToUtf16(a), Utf8ToUtf16(b)); }

// Each row: the first name comes before the second, and never the other
// way round.
TEST(CompareNatural, TheOrderOfNamesAsAFileManagerLists) {
  const struct {
    const char* name;
    const char* before;
    const char* after;
  } cases[] = {
      {"digits by value", "図面2.jww", "図面10.jww"},
      {"full-width digits by value", "図面２.jww", "図面10.jww"},
      {"full-width against half-width, by value", "図面９.jww", "図面10.jww"},
      {"a run of both widths is one number", "図面9.jww", "図面1０.jww"},
      {"a leading number", "2_立面図.jww", "10_配置図.jww"},
      {"numbers further on", "A1-2.jww", "A1-10.jww"},
      {"the first number decides", "A2-10.jww", "A10-2.jww"},
      {"leading zeros do not count", "01_配置図.jww", "2_平面図.jww"},
      {"equal values: more leading zeros first", "図面02.jww", "図面2.jww"},
      {"longer than any integer", "n99999999999999999999.jww", "n100000000000000000000.jww"},
      {"letters without case", "a.jww", "B.jww"},
      {"full-width letters as letters", "ａ.jww", "B.jww"},
      {"equal but for case: one fixed order", "A.jww", "a.jww"},
      {"a shorter name first", "図面1.jww", "図面1a.jww"},
      {"marks before digits", "_a.jww", "1a.jww"},
      {"digits before letters", "9.jww", "a.jww"},
      {"letters before kana", "z.jww", "あ.jww"},
      {"katakana beside hiragana", "あ.jww", "イ.jww"},
      {"kana before kanji", "ず.jww", "図.jww"},
      {"a number against a word", "図面1.jww", "図面A.jww"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LT(Compare(c.before, c.after), 0);
    // The swapped call must change sign, so a result of 0 fails even for names that differ only in
    // case, such as A.jww and a.jww.
    EXPECT_GT(Compare(c.after, c.before), 0);
    EXPECT_EQ(Compare(c.before, c.before), 0);
  }
}

// Sorting with it gives one order whatever the order the names came in.
TEST(CompareNatural, SortsALikeList) {
  const std::vector<std::string> sorted = {"図面1.jww", "図面２.jww", "図面3.jww", "図面10.jww", "図面11.jww",
                                           "図面２０.jww", "図面100.jww"};
  // Reversed, the numbers run 100, 20, 11, 10, 3, 2, 1; the rotation by three makes that 10, 3, 2,
  // 1, 100, 20, 11, neither ascending nor descending.
  std::vector<std::string> names(sorted.rbegin(), sorted.rend());
  std::rotate(names.begin(), names.begin() + 3, names.end());
  // The test must be < 0, not <= 0: std::sort needs a strict ordering, in which no name comes
  // before itself.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return Compare(a.c_str(), b.c_str()) < 0; });
  EXPECT_EQ(names, sorted);
}

}  // namespace
}  // namespace zorvik::text
