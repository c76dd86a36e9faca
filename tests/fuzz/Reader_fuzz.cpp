// The JWW reader fed with any bytes: it either reads a document or raises
// JwwReadError at an offset inside the input; nothing else escapes, and no
// input makes it crash, hang or allocate beyond what the input could fill.
//
// A document it reads is one the writer takes whole at the file's version,
// and what the writer makes of it reads back with the same entities and
// definitions.
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/FuzzCheck.hpp"
#include "jww/Reader.hpp"
#include "jww/Writer.hpp"

using namespace zorvik::jww;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Document doc;
  ReadReport report;
  try {
    ReadJww(std::span(data, size), doc, &report);
  } catch (const JwwReadError& e) {
    FUZZ_CHECK(e.Offset() <= size);
    FUZZ_CHECK(!e.Field().empty());
    return 0;
  }
  FUZZ_CHECK(IsReadVersion(report.Version));

  // Only the nine versions the writer knows are written again.
  if (!IsWrittenVersion(report.Version)) return 0;
  MemorySink sink;
  WriteJwwStream(doc, sink, report.Version);  // a refusal raises, and the run stops on it
  Document again;
  ReadJww(std::span(reinterpret_cast<const std::uint8_t*>(sink.bytes.data()), sink.bytes.size()), again);
  FUZZ_CHECK(again.Header.EntityCount == doc.Header.EntityCount);
  FUZZ_CHECK(again.Header.BlockDefCount == doc.Header.BlockDefCount);
  FUZZ_CHECK(again.Texts.size() == doc.Texts.size());
  return 0;
}
