// The index drawing: its document made from the settings, the checks before
// it is written, and the one step that writes it.
//
// The step reports what happened as a value; each front end words it (the
// window in Japanese boxes, zorvik-cli in English lines) and opens the
// drawing itself once it is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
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

// What a write came to: one of the cases below, each with what it means.
struct Written {
  std::filesystem::path Path;
  std::vector<std::string> LeftOut;  // the drawings beyond the cells, Shift-JIS
  IndexBuild Build;
  jww::Document Document;
};
// No to a question: the drawings left out, or the existing index replaced.
enum class Question { LeaveOut, Replace };
struct Declined {
  Question Answered;
};
// The name cannot name the index drawing; nothing was touched.
struct NameRefused {
  NameRefusal Why;
};
// The test for an existing file, or the question, failed; nothing was touched.
struct CannotAsk {
  std::string Reason;  // UTF-8
};
// The writer refused the document.
struct DocumentRefused {
  std::filesystem::path Path;
  std::string Reason;  // UTF-8, the writer's
};
// A step of the file system failed. A failed write leaves the index drawing
// and its backup that were there before, and only those.
struct FileFailed {
  sys::FileError Error;
  bool HadIndex = false, HadBackup = false;
};
using WriteOutcome = std::variant<Written, Declined, NameRefused, CannotAsk, DocumentRefused, FileFailed>;

struct WriteHooks {
  // Asked when the list holds more drawings than the grid has cells, with
  // the drawings left out; true writes the index without them. None writes
  // it all the same (a front end warns on its own).
  std::function<bool(const std::vector<std::string>& leftOut)> ConfirmLeaveOut;
  // Asked when the index drawing exists already; true replaces it (the old
  // one becomes the backup). None declines.
  std::function<bool()> ConfirmReplace;
  EmbedHooks Embed;
  // The file-system steps of the write; nullptr: the system's.
  sys::FileSystem* Files = nullptr;
};

// Checks the name (see RefuseIndexName), asks before leaving drawings out and
// before replacing an existing index drawing, builds it and writes it
// safely: the new file goes in place only once written whole, the old one
// becomes the backup in the same step, and a failure leaves both as they
// were. Errors of the document's own content (a grid without cells) raise
// as they do in BuildIndexDrawing.
WriteOutcome WriteIndex(const IndexSettings& settings, const WriteHooks& hooks);

}  // namespace zorvik::index
