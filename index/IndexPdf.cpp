#include "index/IndexPdf.hpp"

#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "index/CellDrawing.hpp"
#include "index/IndexDrawing.hpp"
#include "index/IndexLayout.hpp"
#include "jww/BlockWalk.hpp"
#include "jww/PaperCodes.hpp"
#include "jww/PaperOfFile.hpp"
#include "render/Scene.hpp"
#include "sys/Files.hpp"
#include "text/Encoding.hpp"

namespace zorvik::index {
namespace {

std::string Utf8(const std::string& sjis) { return text::SjisToUtf8(sjis); }

// Progress said stop.
struct Cancelled {};

struct CellLink {
  std::size_t From = 0;           // the index page
  std::array<render::Vec, 4> Area;  // the cell, in its points
  std::size_t Drawing = 0;        // the drawing's place in the set, from 0
};

// The index page of one sheet, drawn into sink in frame, each cell's
// drawing read as a cell takes it (exact, for paper); step runs after each.
// The layout gives the cells' rectangles for their links.
IndexLayout DrawIndexPage(const IndexSettings& sheet, const render::Transform& frame, const PdfSetOptions& options,
                          const std::function<void()>& step, render::SceneSink& sink) {
  const IndexLayout layout = LayOutIndex(sheet, [&](const std::filesystem::path& path, const std::string& name) {
    auto cell = std::make_shared<const CellDrawing>(ReadCellDrawing(path, name, {.Detail = 0, .Version = sheet.Version}));
    step();
    return cell;
  });
  ReplayOptions replay;
  replay.Frame = frame;
  replay.Guide = false;
  replay.Cause = options.Cause;
  ReplayIndex(layout, replay, sink);
  return layout;
}

// A page that says why a drawing is not shown, on the paper its header
// names.
void DrawNotShownPage(const std::filesystem::path& path, const std::string& words, render::SceneSink& sink) {
  std::int32_t code = 0;  // A1, for a file whose header cannot be read
  try {
    code = jww::ReadPaperCode(path);
  } catch (const std::exception&) {
  }
  const jww::SheetSize paper = jww::SheetOfPaperCode(code);
  const render::Sheet sheet{paper.Width, paper.Height};
  const render::Transform frame = render::PdfDocument::FrameOf(sheet);
  sink.Begin({sheet, 0xFFFFFF, frame});
  const double height = std::min(sheet.Height / 40, 0.9 * sheet.Width / std::max<double>(1, 0.6 * words.size()));
  const double scale = frame.a;
  const render::Vec start = frame({-0.45 * sheet.Width, 0});
  sink.Add(render::Label{start, start, {1, 0}, {0, 1}, height * scale, 0, "", words});
}

}  // namespace

std::filesystem::path PdfBackupPath(const std::filesystem::path& pdf) {
  std::filesystem::path backup = pdf;
  backup += ".BAK";
  return backup;
}

PdfSetResult WriteIndexPdf(const IndexSettings& settings, const PdfSetOptions& options,
                           const std::filesystem::path& target, const std::filesystem::path& backup) {
  PdfSetResult result;
  PdfSetResult cancelled;
  cancelled.Cancelled = true;
  render::PdfOptions limits = options.Limits;
  if (limits.Title.empty()) limits.Title = settings.Name;
  render::PdfDocument pdf(limits);

  struct Drawing {
    std::string Name;  // Shift-JIS
    std::filesystem::path Path;
  };
  std::vector<IndexSettings> sheets;
  std::vector<Drawing> drawings;
  for (std::size_t k = 1; k <= std::max<std::size_t>(1, options.Sheets); ++k) {
    IndexSettings sheet = SheetSettings(settings, k);
    const std::size_t cells = sheet.Drawings.size() - LeftOutDrawings(sheet).size();
    for (std::size_t i = 0; i < cells; ++i)
      drawings.push_back({sheet.Drawings[i], sheet.Folder / sys::NativePath(sheet.Drawings[i])});
    sheets.push_back(std::move(sheet));
  }
  // A step per drawing read for the index, per index page and per drawing's
  // own page.
  const std::size_t total = 2 * drawings.size() + sheets.size();
  std::size_t done = 0;
  const auto step = [&] {
    if (options.Progress && !options.Progress(++done, total)) throw Cancelled{};
  };
  const auto words = [&](const NotEmbedded& problem) { return options.Cause ? options.Cause(problem) : std::string(); };

  try {
    std::vector<CellLink> links;
    std::size_t first = 0;  // the first drawing of the sheet in the set
    for (std::size_t k = 0; k < sheets.size(); ++k) {
      const render::Sheet paper{sheets[k].Paper.Width, sheets[k].Paper.Height};
      const render::Transform frame = render::PdfDocument::FrameOf(paper);
      const IndexLayout layout =
          DrawIndexPage(sheets[k], frame, options, step, pdf.NewPage({.BlackInk = true, .Guide = false}));
      for (std::size_t c = 0; c < layout.Cells.size(); ++c)
        links.push_back({k, CornersOf(layout.Cells[c].Bounds, frame), first + c});
      first += layout.Cells.size();
      pdf.Bookmark(k, SheetName(settings.Name, k + 1));
      step();
    }

    // Each drawing's page: the drawing read again as its printed sheet
    // shows it, one at a time, and drawn in its printer's look.
    for (const Drawing& drawing : drawings) {
      render::SceneSink& page = pdf.NewPage({});
      jww::Document doc;
      std::size_t notFinite = 0;
      std::unique_ptr<jww::BlockWalk> walk;
      if (std::optional<NotEmbedded> problem = ReadPrintedSheet(drawing.Path, doc, notFinite, walk)) {
        problem->Drawing = drawing.Name;
        DrawNotShownPage(drawing.Path, Utf8(drawing.Name) + ": " + words(*problem), page);
        result.NotShown.push_back(std::move(*problem));
      } else {
        render::SceneOptions scene;
        const jww::SheetSize sheet = jww::SheetOfPaperCode(doc.Header.PaperSize);
        scene.Sheet = render::Sheet{sheet.Width, sheet.Height};
        scene.Frame = render::PdfDocument::FrameOf(*scene.Sheet);
        scene.Look = options.BlackInk ? render::Look::PrinterBlack : render::Look::Printer;
        try {
          render::DrawScene(doc, *walk, scene, page);
        } catch (const render::PictureTooLarge& e) {
          throw render::PictureTooLarge(Utf8(drawing.Name) + ": " + e.what());
        }
      }
      pdf.Bookmark(pdf.Pages() - 1, Utf8(drawing.Name));
      step();
    }

    for (std::size_t k = 0; k < sheets.size(); ++k) pdf.PageLabel(k, SheetName(settings.Name, k + 1));
    for (std::size_t i = 0; i < drawings.size(); ++i) pdf.PageLabel(sheets.size() + i, Utf8(drawings[i].Name));
    for (const CellLink& link : links) pdf.Link(link.From, link.Area, sheets.size() + link.Drawing);
  } catch (const Cancelled&) {
    return cancelled;
  }

  sys::ReplaceFileWith(options.Files ? *options.Files : sys::TheFileSystem(), target, backup, [&](sys::OutputFile& file) {
    pdf.Save([&](std::string_view piece) { file.Write(piece.data(), piece.size()); });
  });
  result.Pages = pdf.Pages();
  result.Skipped = pdf.Skipped();
  return result;
}

}  // namespace zorvik::index
