// Why a drawing kept its image reference, in zorvik-cli's English.
#include "cli/Causes.hpp"

#include <gtest/gtest.h>

namespace zorvik::cli {
namespace {

// Every cause is built by hand, so the wording is checked without making an index. TooLarge comes
// twice because its text depends on the list of names: with none it speaks of the drawing's
// inserts, with one it names that block definition.
TEST(CauseInEnglish, WordsEachCause) {
  using Kind = index::NestingProblem::Kind;
  struct Case {
    index::NotEmbeddedCause cause;
    const char* words;
  };
  // Limits are taken from the cause and printed plainly: 10'000'000 comes out without separators,
  // and 512 << 20, which is 536870912 bytes, comes out as 512 MiB. A ring of definitions repeats
  // its first name at the end, as in A, B, A.
  const Case cases[] = {
      {index::CannotReadFile{{sys::FileError::Step::Read, "w.jww", "Permission denied"}},
       "cannot read w.jww: Permission denied"},
      {index::ReaderRefused{{.What = jww::ReadRefusal::Kind::NotJww}, "byte 0, Signature: not a JWW file"},
       "byte 0, Signature: not a JWW file"},
      {index::ReadFailed{"std::bad_alloc"}, "std::bad_alloc"},
      {index::NestingProblem{Kind::InsertsItself, {"loop"}}, "block definition 'loop' inserts itself"},
      {index::NestingProblem{Kind::InsertEachOther, {"A", "B", "A"}},
       "block definitions 'A' -> 'B' -> 'A' insert each other"},
      {index::NestingProblem{Kind::TooDeep, {"d1"}, 32}, "block definitions nested more than 32 deep ('d1' and on)"},
      {index::NestingProblem{Kind::TooLarge, {}, 10'000'000},
       "the drawing's inserts expand to more than 10000000 entities"},
      {index::NestingProblem{Kind::TooLarge, {"by"}, 10'000'000},
       "block definition 'by' expands to more than 10000000 entities"},
      // Shift-JIS names come out as UTF-8.
      {index::NestingProblem{Kind::InsertsItself, {"\x90\x7D"}}, "block definition '図' inserts itself"},
      {index::IndexTooManyEntities{10'000'000},
       "the index would stand for more than 10000000 entities with it, every insert expanded"},
      {index::IndexTooLarge{std::uint64_t{512} << 20},
       "the index would be larger than 512 MiB with it, more than a drawing may be"},
  };
  // The whole text is compared, quotes included, and a mismatch does not stop the loop, so one run
  // shows all wrong wordings.
  for (const Case& c : cases) EXPECT_EQ(CauseInEnglish(c.cause), c.words);
}

}  // namespace
}  // namespace zorvik::cli
