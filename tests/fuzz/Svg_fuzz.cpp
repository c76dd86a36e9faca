// The picture of any drawing the reader takes: whatever the document holds
// (values that are not finite, entries pointing nowhere, blocks that insert
// themselves or nest deep, insertions that multiply), the SVG is well-formed
// XML with one svg element, and the renderer neither crashes nor hangs. A
// picture past its size limit is refused, never handed out beyond it.
//
// The same drawing as embedding takes it: what its printed sheet shows, cut
// to the sheet, holds only finite values, keeps its own entities on the
// sheet (but texts and dimensions, which stay whole), and is written in a
// form our own reader reads to its last byte.
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "fuzz/FuzzCheck.hpp"
#include "index/BlockNesting.hpp"
#include "index/Embed.hpp"
#include "index/PrintedSheet.hpp"
#include "index/SheetGeometry.hpp"
#include "jww/Entities.hpp"
#include "jww/Reader.hpp"
#include "jww/Writer.hpp"
#include "render/Svg.hpp"
#include "support/JwwReader.hpp"
#include "support/Xml.hpp"

using namespace zorvik;

namespace {

bool OnSheet(double x, double y, const index::Area& sheet) {
  const double slack = 1e-9 * (sheet.Width + sheet.Height);
  return x >= sheet.Left - slack && x <= sheet.Left + sheet.Width + slack && y >= sheet.Bottom - slack &&
         y <= sheet.Bottom + sheet.Height + slack;
}

void CheckEmbedded(jww::Document doc) {
  index::LeaveOutUnprinted(doc);
  if (index::BlockNestingProblem(doc)) return;
  const index::Area sheet = index::SheetArea(doc.Header.PaperSize);
  index::CutToSheet(doc, sheet);
  for (std::size_t i = 0; i < jww::EntitiesOf(doc); ++i) {
    jww::VisitEntity(doc, doc.EntityList[i], [&](const auto& record) {
      using Record = std::decay_t<decltype(record)>;
      FUZZ_CHECK(index::Finite(record));
      if constexpr (std::is_same_v<Record, jww::Line>) {
        FUZZ_CHECK(OnSheet(record.StartX, record.StartY, sheet) && OnSheet(record.EndX, record.EndY, sheet));
      } else if constexpr (std::is_same_v<Record, jww::Solid>) {
        FUZZ_CHECK(OnSheet(record.StartX, record.StartY, sheet) && OnSheet(record.EndX, record.EndY, sheet) &&
                   OnSheet(record.Point2X, record.Point2Y, sheet) && OnSheet(record.Point3X, record.Point3Y, sheet));
      } else if constexpr (std::is_same_v<Record, jww::Point>) {
        FUZZ_CHECK(OnSheet(record.X, record.Y, sheet));
      }
    });
  }
  for (std::size_t j = 0; j < jww::DefinitionsOf(doc); ++j)
    for (std::size_t k = 0; k < jww::MembersOf(doc.BlockDefs[j]); ++k)
      jww::VisitEntity(doc.BlockDefs[j], doc.BlockDefs[j].EntityList[k],
                       [&](const auto& record) { FUZZ_CHECK(index::Finite(record)); });
  jww::MemorySink sink;
  try {
    jww::WriteJwwStream(doc, sink, jww::kVersion700);
  } catch (const jww::JwwError&) {
    return;  // a document the writer refuses (a table the file lacked) writes nothing
  }
  try {
    test::ReadJww(sink.bytes);
  } catch (const test::ReadError& e) {
    fuzz::Fail(e.what(), __FILE__, __LINE__);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jww::Document doc;
  try {
    jww::ReadJww(std::span(data, size), doc);
  } catch (const jww::JwwReadError&) {
    return 0;
  }
  // Limits small enough for many runs a second, in proportion to the input:
  // a bomb of nested insertions reaches them from a few hundred bytes.
  render::SvgOptions options;
  options.MaxBlockEntities = 100'000;
  options.MaxBytes = 64 * 1024 + 200 * size;
  std::string svg;
  try {
    render::RenderSvg(
        doc,
        [&](std::string_view piece) {
          svg += piece;
          FUZZ_CHECK(svg.size() <= options.MaxBytes);
        },
        options);
  } catch (const render::PictureTooLarge&) {
    CheckEmbedded(std::move(doc));
    return 0;
  }
  try {
    FUZZ_CHECK(test::ParseXml(svg).Name == "svg");
  } catch (const test::XmlError& e) {
    fuzz::Fail(e.what(), __FILE__, __LINE__);
  }
  CheckEmbedded(std::move(doc));
  return 0;
}
