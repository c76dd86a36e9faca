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

// The listed drawing that the index drawing would replace: its file name is
// the index drawing's, compared as Windows compares names (letter case
// ignored). Nothing when there is none.
std::optional<std::string> ReplacedDrawing(const IndexSettings& settings);

struct IndexBuild {
  std::vector<std::string> LeftOut;
  std::vector<index::NotEmbedded> NotEmbedded;  // with Embed only
};

// Fills doc with the index drawing of the settings: defaults, paper, cells,
// and the drawings themselves when Embed is on. Nothing is asked or written.
IndexBuild BuildIndexDrawing(const IndexSettings& settings, jww::Document& doc, const EmbedHooks& hooks = {});

enum class Outcome { Written, Declined, Failed };

// The question a Declined write was answered No to.
enum class Question { None, LeaveOut, Replace };

enum class Failure {
  None,
  NameRefused,      // Name holds the problem
  ReplacesDrawing,  // Drawing names the listed drawing
  CannotAsk,        // the test for an existing file, or the question, failed; Reason says why
  DocumentRefused,  // the writer refused the document; Reason is its reason
  File,             // File holds the file system's failure
};

struct WriteResult {
  Outcome Result = Outcome::Failed;
  Failure Cause = Failure::None;
  Question Declined = Question::None;
  NameProblem Name = NameProblem::None;
  std::string Drawing;  // Shift-JIS
  std::string Reason;   // UTF-8
  std::optional<sys::FileError> File;
  std::filesystem::path Path, Backup;
  // Whether the index drawing and its backup were there before the write: a
  // failed write leaves exactly these.
  bool HadIndex = false, HadBackup = false;
  std::vector<std::string> LeftOut;
  std::vector<index::NotEmbedded> NotEmbedded;
  jww::Document Document;  // as built; empty when nothing was built
};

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

// Checks the name and the drawings, asks before leaving drawings out and
// before replacing an existing index drawing, builds it and writes it
// safely: the new file goes in place only once written whole, the old one
// becomes the backup in the same step, and a failure leaves both as they
// were. Errors of the document's own content (a grid without cells) raise
// as they do in BuildIndexDrawing.
WriteResult WriteIndex(const IndexSettings& settings, const WriteHooks& hooks);

}  // namespace zorvik::index
