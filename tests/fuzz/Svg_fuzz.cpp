// The picture of any drawing the reader takes: whatever the document holds
// (values that are not finite, entries pointing nowhere, blocks that insert
// themselves or nest deep), the SVG is well-formed XML with one svg element,
// and the renderer neither crashes nor hangs.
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
  render::SvgOptions options;
  options.MaxBlockEntities = 100'000;  // the guard, small enough for many runs a second
  const std::string svg = render::RenderSvg(doc, options);
  try {
    FUZZ_CHECK(test::ParseXml(svg).Name == "svg");
  } catch (const test::XmlError& e) {
    fuzz::Fail(e.what(), __FILE__, __LINE__);
  }
  return 0;
}
