// The PDF page of any drawing the reader takes, as the set's PDF prints it:
// what its printed sheet shows, cut to the sheet, in the printer's look.
// Whatever the document holds, the page is made or refused past its limit,
// the file is whole (header to end-of-file marker), and no number that is
// not finite is written into it.
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/FuzzCheck.hpp"
#include "index/BlockNesting.hpp"
#include "index/Embed.hpp"
#include "index/PrintedSheet.hpp"
#include "index/SheetGeometry.hpp"
#include "jww/BlockWalk.hpp"
#include "jww/Reader.hpp"
#include "render/Pdf.hpp"
#include "render/Scene.hpp"

using namespace zorvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jww::Document doc;
  try {
    jww::ReadJww(std::span(data, size), doc);
  } catch (const jww::JwwReadError&) {
    return 0;
  }
  index::LeaveOutUnprinted(doc);
  if (index::BlockNestingProblem(doc)) return 0;
  index::CutToSheet(doc, index::SheetArea(doc.Header.PaperSize));
  const jww::BlockWalk walk(doc);

  // Limits small enough for many runs a second, in proportion to the input.
  render::PdfOptions options;
  options.Compressed = false;
  options.MaxPageBytes = 64 * 1024 + 400 * size;
  render::PdfDocument pdf(options);
  render::SceneOptions scene;
  const jww::SheetSize sheet = jww::SheetOfPaperCode(doc.Header.PaperSize);
  scene.Sheet = render::Sheet{sheet.Width, sheet.Height};
  scene.Frame = render::PdfDocument::FrameOf(*scene.Sheet);
  scene.MaxBlockEntities = 100'000;
  scene.Look = render::Look::Printer;
  try {
    render::DrawScene(doc, walk, scene, pdf.NewPage({}));
  } catch (const render::PictureTooLarge&) {
    return 0;
  }
  pdf.Bookmark(0, "fuzz");
  std::string file;
  pdf.Save([&](std::string_view piece) { file += piece; });
  FUZZ_CHECK(file.starts_with("%PDF-"));
  FUZZ_CHECK(file.find("%%EOF") != std::string::npos);
  FUZZ_CHECK(file.find("nan") == std::string::npos);
  FUZZ_CHECK(file.find("inf") == std::string::npos);
  return 0;
}
