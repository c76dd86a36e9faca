// The window's messages in one place: Japanese, in UTF-8 as the error and
// question boxes take them.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "index/Embed.hpp"
#include "index/IndexName.hpp"

namespace zorvik::sys {
class FileError;
struct OpenFailure;
}

namespace zorvik::app {

// The question before existing index drawings are replaced, naming them
// and the backups they become.
std::string OverwriteQuestion(const std::vector<std::filesystem::path>& files,
                              const std::vector<std::filesystem::path>& backups);
// Why the index drawing's name is refused; empty for a blank name, which is
// refused with a beep alone.
std::string NameRefusedMessage(const index::NameRefusal& refusal);
// Chosen drawings left out of the list because Shift-JIS cannot hold their names.
std::string SkippedDrawingsMessage(const std::vector<std::filesystem::path>& files);
// Chosen drawings left out of the list because their names would read as
// something else in the index drawing (a command, a bound image, a field).
std::string RefusedDrawingsMessage(const std::vector<std::pair<std::filesystem::path, index::DrawingNameProblem>>& files);
// A file that could not be created, written, backed up or put in place. It
// says that the earlier files remain only for those that were there.
struct EarlierFiles {
  bool Index = false, Backup = false;
};
std::string FileErrorMessage(const sys::FileError& error, EarlierFiles earlier);
// A document the writer refused; reason is the writer's (UTF-8).
std::string DocumentRefusedMessage(const std::filesystem::path& file, std::string_view reason);
// Questions: more drawings than cells (the first left-out ones named, and
// the further sheets that would hold them), with its three answers in the
// order of index::Beyond; drawings added from a folder other than the listed
// ones'.
std::string LeaveOutQuestion(std::size_t drawings, index::Grid grid, const std::vector<std::string>& leftOut,
                             const std::vector<std::filesystem::path>& furtherSheets);
std::array<std::string, 3> LeaveOutAnswers();
std::string OtherFolderQuestion(const std::filesystem::path& listed, const std::filesystem::path& added);
// The index drawing was written at file, but could not be opened.
std::string NotOpenedMessage(const std::filesystem::path& file, const sys::OpenFailure& failure);
// Several sheets written: how many, where, and which. Sheets of an earlier
// run that this one left as they were, named after either.
std::string SheetsWrittenMessage(const std::vector<std::filesystem::path>& sheets,
                                 const std::vector<std::filesystem::path>& olderSheets);
std::string OlderSheetsMessage(const std::vector<std::filesystem::path>& olderSheets);
// The sheets written before a failure on a later one, after its message.
std::string SheetsWrittenBeforeNote(const std::vector<std::filesystem::path>& sheets);
// The name of a further sheet refused; why as for the index drawing.
std::string SheetNameRefusedMessage(std::string_view sheetName, const index::NameRefusal& refusal);
// Settings that could be stored in none of the files tried; a file too
// large to be a settings file is said to be the cause.
std::string SettingsLostMessage(const std::vector<std::filesystem::path>& files);
// The drawings that could not be embedded, each with its cause; the index
// drawing was written with their image references.
std::string NotEmbeddedMessage(const std::vector<index::NotEmbedded>& drawings);
// The drawings embedded without their entities whose values are not finite
// numbers, each with how many.
std::string PartlyEmbeddedMessage(const std::vector<index::PartlyEmbedded>& drawings);

// A settings file too large to be one, ignored: the window starts with its
// defaults.
std::string SettingsTooLargeMessage(const std::filesystem::path& file);
// Settings stored without the keys that would have made the file too large
// to be read again.
std::string SettingsCutMessage(const std::filesystem::path& file, const std::vector<std::string>& keys);

// The preview pane's words: why a cell shows only its drawing's frame; the
// line under the sheet naming the drawings the grid leaves out ("入らない図面：
// …"); the status line of the drawing under the mouse (its paper and scale),
// of one not read yet, and of the embed check box.
std::string NotShownCause(const index::NotEmbedded& drawing);
std::string LeftOutLine(const std::vector<std::string>& leftOut);
// The drawings whose labels run past their cells (Shift-JIS names).
std::string OverrunLine(const std::vector<std::string>& drawings);
std::string DrawingStatus(const std::string& drawing, const std::string& paper, double scale);
std::string NotReadStatus(const std::string& drawing);
std::string EmbedStatus(bool embed);

// The drawing set as a PDF: the progress box's words; where it was written,
// with the drawings that could not be read and why; why it could not be
// written (reason in UTF-8), and whether an earlier PDF remains.
std::string PdfProgressMessage();
std::string PdfWrittenMessage(const std::filesystem::path& file, const std::vector<index::NotEmbedded>& notShown);
std::string PdfNotWrittenMessage(const std::filesystem::path& file, std::string_view reason, bool hadPdf);

}  // namespace zorvik::app
