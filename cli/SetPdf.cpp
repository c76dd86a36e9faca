/*
 * Checks where the set's PDF may go, then makes it, turning the failures it catches into runtime
 * errors that name the path. CheckPdfPath writes nothing and WriteSetPdf does not call it, so the
 * caller has to run it first. A drawing that cannot be read does not stop the PDF: it is reported
 * on the error stream and changes the exit status.
 */
#include "cli/SetPdf.hpp"

#include <new>
#include <stdexcept>

#include "cli/Causes.hpp"
#include "cli/Drawings.hpp"
#include "cli/Options.hpp"
#include "cli/Run.hpp"
#include "index/IndexPdf.hpp"
#include "sys/Files.hpp"
#include "text/Encoding.hpp"

namespace zorvik::cli {
namespace {

constexpr std::string_view kProgram = "zorvik-cli: ";

std::runtime_error CannotWrite(const std::string& path, const std::string& reason) {
  return std::runtime_error("cannot write " + Shown(path) + ": " + reason);
}

}  // namespace

void CheckPdfPath(const std::string& path, const std::vector<std::filesystem::path>& kept) {
  const std::filesystem::path file = sys::PathFromUtf8(path);
  try {
    sys::CheckReplaceable(file);
  } catch (const sys::FileError& e) {
    throw CannotWrite(path, e.reason);
  }
  // Compared with SameFile, not as text, since one file can be spelled in several ways, such as
  // a.pdf and ./a.pdf.
  for (const std::filesystem::path& other : kept)
    if (sys::SameFile(file, other))
      throw CannotWrite(path, "it is " + sys::DisplayPath(other, nullptr) + ", which the PDF must not replace");
  const std::filesystem::path stored = sys::StoredPath(file);
  // The name tested is the one StoredPath gives, since the file system may store another than was
  // typed.
  if (IsJwwName(sys::Utf8Path(stored.filename())))
    throw CannotWrite(path, "the file would be named " + Shown(sys::Utf8Path(stored.filename())) +
                                ", a drawing's name; a PDF takes a name such as set.pdf");
  const std::filesystem::path folder = sys::FolderOrCurrent(file);
  if (const sys::EntryKind kind = sys::KindOf(folder); kind != sys::EntryKind::Folder)
    throw CannotWrite(path, (kind == sys::EntryKind::None ? "there is no folder " : "it is no folder: ") +
                                sys::DisplayPath(folder, nullptr));
}

int WriteSetPdf(const index::IndexSettings& settings, std::size_t sheets, bool blackInk, const std::string& path,
                Host& host) {
  index::PdfSetOptions options;
  options.Sheets = sheets;
  options.BlackInk = blackInk;
  options.Cause = [](const index::NotEmbedded& drawing) { return CauseInEnglish(drawing.Cause); };
  // Held outside the callback so that each handler below knows whether a progress line is still
  // open and must be ended before its message.
  bool progressShown = false;
  if (host.ErrorIsTerminal()) {
    options.Progress = [&](std::size_t done, std::size_t total) {
      // The carriage return redraws the same line. Multiplying before the integer division keeps
      // the steps: 3 of 8 gives 37, where done / total first would give 0.
      host.Err("\r" + std::string(kProgram) + "PDF: " + std::to_string(100 * done / total) + " %");
      progressShown = true;
      return true;
    };
  }
  index::PdfSetResult result;
  try {
    result = index::WriteIndexPdf(settings, options, sys::PathFromUtf8(path), {});
  } catch (const sys::FileError& e) {
    if (progressShown) host.Err("\n");
    throw CannotWrite(path, e.reason);
  } catch (const render::PictureTooLarge& e) {
    if (progressShown) host.Err("\n");
    throw std::runtime_error("cannot draw the set in " + Shown(path) + ": " + e.what());
  } catch (const render::PdfError& e) {
    if (progressShown) host.Err("\n");
    throw std::runtime_error("cannot make " + Shown(path) + ": " + e.what());
  } catch (const std::bad_alloc&) {
    if (progressShown) host.Err("\n");
    throw std::runtime_error("cannot make " + Shown(path) + ": not enough memory");
  }
  if (progressShown) host.Err("\n");
  for (const index::NotEmbedded& drawing : result.NotShown)
    host.Err(std::string(kProgram) + "error: cannot read " + text::SjisToUtf8(drawing.Drawing) + " (" + CauseInEnglish(drawing.Cause) +
             "); its cell and its page in " + Shown(path) + " say so\n");
  if (result.Skipped > 0)
    host.Err(std::string(kProgram) + "warning: " + std::to_string(result.Skipped) +
             (result.Skipped == 1 ? " element" : " elements") + " could not be drawn in " + Shown(path) + "\n");
  host.Out(path + "\n");
  // By now the PDF is written and its path printed, even when this returns kFailed; skipped
  // elements alone leave the status at kWritten.
  return result.NotShown.empty() ? kWritten : kFailed;
}

}  // namespace zorvik::cli
