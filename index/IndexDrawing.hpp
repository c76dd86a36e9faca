// The index drawing: its document made from the settings, the checks before
// it is written, and the one step that writes it.
//
// The step reports what happened as a value; each front end words it (the
// window in Japanese boxes, zorvik-cli in English lines) and opens the
// drawing itself once it is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "index/Embed.hpp"
#include "index/IndexName.hpp"
#include "index/IndexSettings.hpp"
#include "jww/Document.hpp"
#include "sys/Files.hpp"

namespace zorvik::index {

// The index drawing's path and its backup's: Name + ".JWW" and Name + ".BAK"
// in Folder.
std::filesystem::path IndexPath(const IndexSettings& settings);
std::filesystem::path BackupPath(const IndexSettings& settings);

// The drawings beyond the cells of the grid, which the index leaves out.
std::vector<std::string> LeftOutDrawings(const IndexSettings& settings);

// Further sheets: when the drawings outnumber the cells, the index can go on
// with the same settings, a grid's worth of drawings a sheet in list order.
// Sheet 1 is Name.JWW, sheet k Name-k.JWW ("INDEX-2"), each with its own
// backup (Name-k.BAK).
std::string SheetName(std::string_view name, std::size_t sheet);
// The sheets the drawings take on the grid: 1 when they fit (or there are
// none), and for a grid without cells.
std::size_t SheetCount(const IndexSettings& settings);
// The settings of sheet k (1-based): its name and its drawings.
IndexSettings SheetSettings(const IndexSettings& settings, std::size_t sheet);

// True when both paths name one folder: the same text, or the same folder
// reached by another way (a link, another spelling).
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b);

struct IndexBuild {
  Area Sheet;  // the index drawing's paper, centred on the origin
  std::vector<index::NotEmbedded> NotEmbedded;  // with Embed only
  std::vector<index::PartlyEmbedded> PartlyEmbedded;
};

// Fills doc with the index drawing of the settings: defaults, paper, cells,
// and the drawings themselves when Embed is on. Nothing is checked, asked or
// written.
IndexBuild BuildIndexDrawing(const IndexSettings& settings, jww::Document& doc, const EmbedHooks& hooks = {});
// The index document before its cells: cleared, its tables at their
// defaults in the settings' colour scheme, its paper code set.
void SetUpIndexDocument(const IndexSettings& settings, jww::Document& doc);

// A written sheet of the index: its path and what went into it. Its
// document is gone once it is written, before the next sheet is built.
struct WrittenSheet {
  std::filesystem::path Path;
  IndexBuild Build;
};
// What a write came to: one of the cases below, each with what it means.
struct Written {
  std::vector<WrittenSheet> Sheets;  // in order, the index drawing itself first: never empty
  std::vector<std::string> LeftOut;  // the drawings beyond the cells of every sheet written, Shift-JIS
  // Sheets of an earlier run beyond the last one written (Name-k.JWW from
  // k on, as long as they follow each other): left as they were.
  std::vector<std::filesystem::path> OlderSheets;
};
// No to a question: the drawings left out, or the existing index replaced.
enum class Question { LeaveOut, Replace };
struct Declined {
  Question Answered;
};
// The name of a sheet (1 the index itself) cannot name it; nothing was
// touched.
struct NameRefused {
  NameRefusal Why;
  std::size_t Sheet = 1;
};
// The test for an existing file, or the question, failed; nothing was touched.
struct CannotAsk {
  std::string Reason;  // UTF-8
};
// The writer refused the document.
// A failure on a further sheet leaves the sheets before it written.
struct DocumentRefused {
  std::filesystem::path Path;
  std::string Reason;  // UTF-8, the writer's
  std::vector<std::filesystem::path> SheetsWritten;
};
// A step of the file system failed. A failed write leaves the index drawing
// (the sheet) and its backup that were there before, and only those.
struct FileFailed {
  sys::FileError Error;
  bool HadIndex = false, HadBackup = false;
  std::vector<std::filesystem::path> SheetsWritten;
};
using WriteOutcome = std::variant<Written, Declined, NameRefused, CannotAsk, DocumentRefused, FileFailed>;

// What to do with the drawings beyond the cells.
enum class Beyond { FurtherSheets, LeaveOut, WriteNothing };

struct WriteHooks {
  // Asked when the list holds more drawings than the grid has cells, with
  // the drawings left out; true writes the index without them. None writes
  // it all the same (a front end warns on its own).
  std::function<bool(const std::vector<std::string>& leftOut)> ConfirmLeaveOut;
  // Asked in place of ConfirmLeaveOut when set, with the paths of the
  // further sheets that would hold the drawings left out.
  std::function<Beyond(const std::vector<std::string>& leftOut, const std::vector<std::filesystem::path>& furtherSheets)>
      ChooseBeyond;
  // Asked when the index drawing, or a further sheet about to be written,
  // exists already; true replaces them (each old one becomes its backup).
  // None declines.
  std::function<bool()> ConfirmReplace;
  EmbedHooks Embed;
  // Sheet k (1: the index itself) is in place, and its document let go.
  std::function<void(std::size_t sheet)> SheetWritten;
  // The file-system steps of the write; nullptr: the system's.
  sys::FileSystem* Files = nullptr;
};

// Checks the name (see RefuseIndexName), asks before leaving drawings out and
// before replacing an existing index drawing, builds it and writes it
// safely: the new file goes in place only once written whole, the old one
// becomes the backup in the same step, and a failure leaves both as they
// were. With further sheets, every sheet's name is checked (against every
// listed drawing) before anything is written, and the sheets are written in
// order, each as the index is; a failure stops at the sheet it meets. Files
// of an earlier run that this one does not write are never removed. Errors
// of the document's own content (a grid without cells) raise as they do in
// BuildIndexDrawing.
WriteOutcome WriteIndex(const IndexSettings& settings, const WriteHooks& hooks);

}  // namespace zorvik::index
