// The picture of any drawing the reader takes: whatever the document holds
// (values that are not finite, entries pointing nowhere, blocks that insert
// themselves or nest deep, insertions that multiply), the SVG is well-formed
// XML with one svg element, and the renderer neither crashes nor hangs. A
// picture past its size limit is refused, never handed out beyond it.
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/FuzzCheck.hpp"
#include "jww/Reader.hpp"
#include "render/Svg.hpp"
#include "support/Xml.hpp"

using namespace zorvik;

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
    return 0;
  }
  try {
    FUZZ_CHECK(test::ParseXml(svg).Name == "svg");
  } catch (const test::XmlError& e) {
    fuzz::Fail(e.what(), __FILE__, __LINE__);
  }
  return 0;
}
