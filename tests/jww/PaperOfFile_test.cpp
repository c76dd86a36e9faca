// The paper code of a drawing on disk, read from the start of its header.
#include "jww/PaperOfFile.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "jww/Reader.hpp"
#include "support/Documents.hpp"
#include "support/TempDir.hpp"

namespace zorvik::jww {
namespace {

// Behind a memo of any length up to the bytes read; the memo's length takes
// one byte below 255 bytes, FF and two bytes from there on.
TEST(ReadPaperCode, BehindAMemoUpToTheBytesRead) {
  // The signature, the version, the memo's length, the memo and the code end
  // at the last byte read.
  const std::size_t longest = kPaperCodeBytes - 8 - 4 - 3 - 4;
  const struct {
    const char* name;
    std::size_t memo;
    std::int32_t code;  // -1: refused
  } cases[] = {
      {"no memo", 0, 4},
      {"a memo of 300 bytes", 300, 3},
      {"the code in the last bytes read", longest, 8},
      {"a memo a byte longer", longest + 1, -1},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc = test::SizedDocument();
    doc.Header.Memo.assign(c.memo, 'm');
    doc.Header.PaperSize = c.code < 0 ? 2 : c.code;
    const auto path = dir.path() / "memo.jww";
    test::WriteFileBytes(path, test::FileBytes(doc, kVersion700));
    if (c.code < 0)
      EXPECT_THROW(ReadPaperCode(path), JwwReadError);
    else
      EXPECT_EQ(ReadPaperCode(path), c.code);
  }
}

}  // namespace
}  // namespace zorvik::jww
