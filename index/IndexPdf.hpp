// The drawing set as one PDF: the index first, then every drawing as it
// prints.
//
// The index's sheets come first, a page each at the index's paper (portrait
// where it is portrait), as the index drawing shows them with every cell's
// drawing in it as its printed sheet shows it, without the cells' guide, in
// black as the index drawing prints. Then each drawing of the cells, in cell
// order, on a page of its own at its own paper (the one its header names,
// landscape as Jw_cad's papers are), as it prints: what its printed sheet
// shows, in its pens' printer colours and widths. Every page has a bookmark
// (the index's sheet names, then the drawings' file names) and a page label
// of the same words; each cell of the index links to its drawing's page;
// the document's title is the index's name, and it opens on the index.
//
// A drawing that cannot be read gets its cell's frame with the cause on the
// index, and a page of the paper its header names (A1 when none) that says
// why. Each drawing is read for its cell as the index's pictures take it,
// and again, one at a time, for its own page; the file is written only once the
// whole document is made, through a temporary file put in the target's place
// as the index drawing is, so that a set cancelled or refused leaves the
// old file as it was.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "index/Embed.hpp"
#include "index/IndexSettings.hpp"
#include "render/Pdf.hpp"
#include "sys/Files.hpp"

namespace zorvik::index {

struct PdfSetOptions {
  std::size_t Sheets = 1;  // the index's sheets (SheetSettings 1 to Sheets)
  bool BlackInk = false;   // every pen of the drawings black
  // The words (UTF-8) of a drawing that cannot be read; none: no words.
  std::function<std::string(const NotEmbedded&)> Cause;
  // Called as the set is made, done steps of total; false stops it.
  std::function<bool(std::size_t done, std::size_t total)> Progress;
  render::PdfOptions Limits;  // its Title is the index's name
  sys::FileSystem* Files = nullptr;  // the steps of the replace; nullptr: the system's
};

struct PdfSetResult {
  bool Cancelled = false;              // Progress said stop: nothing was written
  std::vector<NotEmbedded> NotShown;   // drawings that could not be read, in cell order
  std::size_t Pages = 0;
  std::size_t Skipped = 0;             // primitives left out (see render/Pdf.hpp)
};

// The PDF's backup: the old file kept as NAME.pdf.BAK beside it.
std::filesystem::path PdfBackupPath(const std::filesystem::path& pdf);

// Makes the set of settings and writes it at target, the old file kept as
// backup (empty: none). Raises sys::FileError when the file cannot be
// written, render::PictureTooLarge past a limit (naming the drawing), and
// render::PdfError when the library refuses.
PdfSetResult WriteIndexPdf(const IndexSettings& settings, const PdfSetOptions& options,
                           const std::filesystem::path& target, const std::filesystem::path& backup);

}  // namespace zorvik::index
