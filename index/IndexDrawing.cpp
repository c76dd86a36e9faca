#include "index/IndexDrawing.hpp"

#include <exception>
#include <system_error>

#include "index/Generation.hpp"
#include "jww/Driver.hpp"
#include "jww/Writer.hpp"

namespace zorvik::index {
namespace {

std::int32_t ColourScheme(Background scheme) {
  switch (scheme) {
    case Background::Black:
      return 1;
    case Background::DarkGreen:
      return 2;
    case Background::White:
      break;
  }
  return 0;
}

}  // namespace

std::filesystem::path IndexPath(const IndexSettings& settings) {
  return settings.Folder / sys::PathFromUtf8(settings.Name + ".JWW");
}

std::filesystem::path BackupPath(const IndexSettings& settings) {
  return settings.Folder / sys::PathFromUtf8(settings.Name + ".BAK");
}

std::vector<std::string> LeftOutDrawings(const IndexSettings& settings) {
  if (settings.Columns < 1 || settings.Rows < 1) return settings.Drawings;
  const std::size_t cells = static_cast<std::size_t>(settings.Columns) * static_cast<std::size_t>(settings.Rows);
  if (settings.Drawings.size() <= cells) return {};
  return {settings.Drawings.begin() + static_cast<std::ptrdiff_t>(cells), settings.Drawings.end()};
}

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) { return sys::SameFolder(a, b); }

IndexBuild BuildIndexDrawing(const IndexSettings& settings, jww::Document& doc, const EmbedHooks& hooks) {
  jww::ResetDocument(doc);
  jww::SizeDocumentTables(doc);
  SetDefaultLayers(doc);
  SetDefaultColors(doc, ColourScheme(settings.Scheme));
  SetDefaultLineTypes(doc);
  SetDefaultTextTypes(doc);
  SetDefaultHeaderValues(doc);
  const Paper& paper = settings.Paper;
  doc.Header.PaperSize = paper.Code;

  IndexBuild build;
  build.Sheet = {-paper.Width / 2, -paper.Height / 2, paper.Width, paper.Height};
  const std::vector<Cell> cells = LayOutCells(doc, paper.Width, paper.Height, settings.Columns, settings.Rows,
                                              settings.Label, settings.TextType, settings.Drawings);
  if (settings.Embed) {
    Embedded embedded = EmbedDrawings(doc, cells, settings.Folder, hooks, settings.Version);
    build.NotEmbedded = std::move(embedded.KeptReference);
    build.PartlyEmbedded = std::move(embedded.Partly);
  } else {
    PutCells(doc, cells);
  }
  return build;
}

WriteOutcome WriteIndex(const IndexSettings& settings, const WriteHooks& hooks) {
  // A name that would change the path, name a device, not fit the system's
  // paths or put the index in place of a drawing it shows is refused before
  // any file is touched.
  if (auto refusal = RefuseIndexName(settings)) return NameRefused{std::move(*refusal)};

  // Drawings beyond the cells are left out only on Yes, an existing file is
  // replaced only on Yes.
  Written written;
  written.Path = IndexPath(settings);
  written.LeftOut = LeftOutDrawings(settings);
  const std::filesystem::path backup = BackupPath(settings);
  bool hadIndex = false, hadBackup = false;
  try {
    if (!written.LeftOut.empty() && hooks.ConfirmLeaveOut && !hooks.ConfirmLeaveOut(written.LeftOut))
      return Declined{Question::LeaveOut};
    hadIndex = sys::FileExists(written.Path);
    if (hadIndex && !(hooks.ConfirmReplace && hooks.ConfirmReplace())) return Declined{Question::Replace};
    // Anything there stays there, a file or not.
    hadBackup = sys::KindOf(backup) != sys::EntryKind::None;
  } catch (const std::exception& e) {
    return CannotAsk{e.what()};
  }

  written.Build = BuildIndexDrawing(settings, written.Document, hooks.Embed);
  std::string error;
  try {
    if (!jww::WriteJwwFileWith(written.Document, written.Path, settings.Version, &error, nullptr,
                               {.Backup = backup, .Files = hooks.Files}))
      return DocumentRefused{written.Path, std::move(error)};
  } catch (const sys::FileError& e) {
    return FileFailed{e, hadIndex, hadBackup};
  }
  return written;
}

}  // namespace zorvik::index
