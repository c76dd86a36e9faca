/*
 * Turns index settings into one or more written index drawings. The settings are split by sheet,
 * each sheet getting its own name and its slice of the drawing list, while grid, paper and version
 * stay shared. WriteIndex settles names and questions for all sheets first, then builds and writes
 * them one by one. Each outcome is returned as a value, and those of the write phase carry the
 * sheets already in place.
 */
#include "index/IndexDrawing.hpp"

#include <algorithm>
#include <exception>
#include <system_error>

#include "index/Generation.hpp"
#include "jww/Driver.hpp"
#include "jww/Writer.hpp"

namespace zorvik::index {
namespace {

// White comes out as 0 because SetDefaultColors takes any number but 1 and 2 as white.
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

// The ending is appended to the text, so a dot in the name survives: "A.B" gives "A.B.JWW".
std::filesystem::path IndexPath(const IndexSettings& settings) {
  return settings.Folder / sys::PathFromUtf8(settings.Name + ".JWW");
}

std::filesystem::path BackupPath(const IndexSettings& settings) {
  return settings.Folder / sys::PathFromUtf8(settings.Name + ".BAK");
}

// Counts for a single sheet: 10 drawings on 4 cells leave out the last 6, and a grid without cells
// leaves out all of them.
std::vector<std::string> LeftOutDrawings(const IndexSettings& settings) {
  if (!settings.Grid.HasCells()) return settings.Drawings;
  const std::size_t cells = settings.Grid.Cells();
  if (settings.Drawings.size() <= cells) return {};
  return {settings.Drawings.begin() + static_cast<std::ptrdiff_t>(cells), settings.Drawings.end()};
}

std::string SheetName(std::string_view name, std::size_t sheet) {
  std::string named(name);
  if (sheet > 1) named += "-" + std::to_string(sheet);
  return named;
}

std::size_t SheetCount(const IndexSettings& settings) {
  if (!settings.Grid.HasCells() || settings.Drawings.empty()) return 1;
  const std::size_t cells = settings.Grid.Cells();
  // Rounds up: 10 drawings on 4 cells give 13 / 4 = 3 sheets.
  return (settings.Drawings.size() + cells - 1) / cells;
}

// The sheet number must be at least 1, since sheet - 1 is unsigned. Without cells, the copy keeps
// the whole list.
IndexSettings SheetSettings(const IndexSettings& settings, std::size_t sheet) {
  IndexSettings own = settings;
  own.Name = SheetName(settings.Name, sheet);
  if (!settings.Grid.HasCells()) return own;
  const std::size_t cells = settings.Grid.Cells();
  // Both ends are clamped to the list: with 10 drawings on 4 cells, sheet 3 takes 8 up to 10, and
  // sheet 4 is empty.
  const std::size_t first = std::min(settings.Drawings.size(), (sheet - 1) * cells);
  const std::size_t end = std::min(settings.Drawings.size(), first + cells);
  own.Drawings.assign(settings.Drawings.begin() + static_cast<std::ptrdiff_t>(first),
                      settings.Drawings.begin() + static_cast<std::ptrdiff_t>(end));
  return own;
}

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) { return sys::SameFolder(a, b); }

void SetUpIndexDocument(const IndexSettings& settings, jww::Document& doc) {
  jww::ResetDocument(doc);
  jww::SizeDocumentTables(doc);
  SetDefaultLayers(doc);
  SetDefaultColors(doc, ColourScheme(settings.Scheme));
  SetDefaultLineTypes(doc);
  SetDefaultTextTypes(doc);
  SetDefaultHeaderValues(doc);
  // Set after the header defaults, so that the chosen paper stands whatever they put there.
  doc.Header.PaperSize = settings.Paper.Code;
}

// The document is set up first because LayOutCells reads the label's text type from it; that call
// raises for a grid without cells.
IndexBuild BuildIndexDrawing(const IndexSettings& settings, jww::Document& doc, const EmbedHooks& hooks) {
  SetUpIndexDocument(settings, doc);
  const Paper& paper = settings.Paper;
  IndexBuild build;
  build.Sheet = CentredSheet(paper.Width, paper.Height);
  const std::vector<Cell> cells =
      LayOutCells(doc, paper.Width, paper.Height, settings.Grid, settings.Label, settings.TextType, settings.Drawings);
  if (settings.Embed) {
    // The version is the one WriteIndex writes with, so the byte budget is reckoned for the same
    // file format.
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

  // Drawings beyond the cells go on further sheets or are left out only on
  // the answer that says so, an existing file is replaced only on Yes.
  Written written;
  // Reckoned for one sheet; cleared below once further sheets take the rest.
  written.LeftOut = LeftOutDrawings(settings);
  std::size_t sheets = 1;
  std::vector<IndexSettings> sheetSettings;
  std::vector<bool> hadIndex, hadBackup;
  // Whatever a hook or a file test raises in this block becomes CannotAsk, while no sheet has been
  // written yet.
  try {
    if (!written.LeftOut.empty() && hooks.ChooseBeyond) {
      std::vector<std::filesystem::path> further;
      for (std::size_t k = 2; k <= SheetCount(settings); ++k) further.push_back(IndexPath(SheetSettings(settings, k)));
      switch (hooks.ChooseBeyond(written.LeftOut, further)) {
        case Beyond::FurtherSheets:
          sheets = SheetCount(settings);
          break;
        case Beyond::LeaveOut:
          break;
        case Beyond::WriteNothing:
          return Declined{Question::LeaveOut};
      }
    } else if (!written.LeftOut.empty() && hooks.ConfirmLeaveOut && !hooks.ConfirmLeaveOut(written.LeftOut)) {
      return Declined{Question::LeaveOut};
    }
    if (sheets > 1) written.LeftOut.clear();
    // Every further sheet's name is checked against the whole list before
    // any sheet is written.
    for (std::size_t k = 1; k <= sheets; ++k) {
      sheetSettings.push_back(SheetSettings(settings, k));
      // Keeps the full drawing list under the sheet's name, because the sheet's own settings hold
      // only its slice.
      IndexSettings named = settings;
      named.Name = sheetSettings.back().Name;
      // Sheet 1 bears the plain name, which was checked on entry.
      if (auto refusal = k > 1 ? RefuseIndexName(named) : std::nullopt) return NameRefused{std::move(*refusal), k};
      hadIndex.push_back(sys::FileExists(IndexPath(named)));
      // Anything there stays there, a file or not.
      hadBackup.push_back(sys::KindOf(BackupPath(named)) != sys::EntryKind::None);
    }
    // One question covers all the sheets, however many of them exist already.
    if (std::find(hadIndex.begin(), hadIndex.end(), true) != hadIndex.end() &&
        !(hooks.ConfirmReplace && hooks.ConfirmReplace()))
      return Declined{Question::Replace};
    // Stops at the first gap: after 2 sheets written, files -3, -4 and -6 report only -3 and -4. A
    // listed drawing is skipped without ending the search.
    for (std::size_t k = sheets + 1;; ++k) {
      const std::filesystem::path older = IndexPath(SheetSettings(settings, k));
      if (!sys::FileExists(older)) break;
      // A listed drawing of a further sheet's name is a drawing, not a sheet.
      const auto listed = [&](const std::string& drawing) {
        return sys::SameFile(settings.Folder / sys::NativePath(drawing), older);
      };
      if (std::none_of(settings.Drawings.begin(), settings.Drawings.end(), listed)) written.OlderSheets.push_back(older);
    }
  } catch (const std::exception& e) {
    return CannotAsk{e.what()};
  }

  // One sheet's document at a time: each is built, written and let go
  // before the next.
  std::vector<std::filesystem::path> sheetsWritten;
  for (std::size_t k = 1; k <= sheets; ++k) {
    // The reference stays valid because sheetSettings no longer grows here.
    const IndexSettings& own = sheetSettings[k - 1];
    WrittenSheet sheet;
    sheet.Path = IndexPath(own);
    {
      jww::Document doc;
      // Outside the try below, so what building raises goes on to the caller.
      sheet.Build = BuildIndexDrawing(own, doc, hooks.Embed);
      std::string error;
      try {
        if (!jww::WriteJwwFileWith(doc, sheet.Path, settings.Version, &error, nullptr,
                                   {.Backup = BackupPath(own), .Files = hooks.Files}))
          return DocumentRefused{sheet.Path, std::move(error), std::move(sheetsWritten)};
      } catch (const sys::FileError& e) {
        // The flags were noted before any writing, so they tell what stood there before this run.
        return FileFailed{e, hadIndex[k - 1], hadBackup[k - 1], std::move(sheetsWritten)};
      }
    }
    // The path is copied before the next line moves the sheet away.
    sheetsWritten.push_back(sheet.Path);
    written.Sheets.push_back(std::move(sheet));
    if (hooks.SheetWritten) hooks.SheetWritten(k);
  }
  return written;
}

}  // namespace zorvik::index
