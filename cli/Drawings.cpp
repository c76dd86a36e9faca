#include "cli/Drawings.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "cli/Options.hpp"
#include "index/IndexDrawing.hpp"
#include "sys/Files.hpp"

namespace zorvik::cli {
using Path = std::filesystem::path;
namespace {

// Valid UTF-8 whatever the argument's bytes (see Shown).
std::string Quoted(const std::string& arg) { return "'" + Shown(arg) + "'"; }

std::string WhyRefused(index::DrawingNameProblem problem) {
  switch (problem) {
    case index::DrawingNameProblem::ControlText:
      return "a label that begins with ^@ is a command to Jw_cad";
    case index::DrawingNameProblem::BoundImage:
      return "an image reference that begins with %temp% names an image bound into the index";
    case index::DrawingNameProblem::Comma:
      return "a comma parts the fields of the image reference";
    case index::DrawingNameProblem::None:
      break;
  }
  return {};
}

// From this many drawings on, their folder is read in one listing, at most
// kEntriesPerDrawing of its entries for each drawing: a listing costs about
// what a few look-ups cost, and a large folder with a few drawings picked is
// not read to its end.
constexpr std::size_t kListingFrom = 8;
constexpr std::size_t kEntriesPerDrawing = 4;

// The regular files of the first drawing's folder, sorted, when the
// drawings are many; otherwise none.
std::vector<std::string> ListedFiles(const std::vector<std::string>& args, std::string_view& folderText) {
  const auto first = std::find_if(args.begin(), args.end(), IsJwwName);
  const auto drawings = static_cast<std::size_t>(std::count_if(first, args.end(), IsJwwName));
  if (drawings < kListingFrom) return {};
  folderText = sys::FolderPart(*first);
  std::vector<std::string> names =
      sys::ListRegularFiles(sys::PathFromUtf8(folderText), drawings * kEntriesPerDrawing);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// At most one look-up of the file system per drawing, on the path as given:
// only the first drawing's folder is resolved, and a drawing whose folder is
// written as the first one's is in it without asking the file system again.
// Many drawings are found in one listing of that folder; a drawing the
// listing does not show as a plain file is looked up on its own, and that
// look-up decides.
DrawingSet ResolveDrawings(const std::vector<std::string>& args) {
  DrawingSet set;
  std::optional<Path> firstFolder;
  std::string firstArg, firstFolderText;
  std::string_view listedFolderText;
  const std::vector<std::string> listed = ListedFiles(args, listedFolderText);
  for (const std::string& arg : args) {
    if (!IsJwwName(arg)) {
      set.Warnings.push_back("skipped " + Quoted(arg) + ": not a .jww drawing");
      continue;
    }
    const std::string_view folderText = sys::FolderPart(arg);
    const Path path = sys::PathFromUtf8(arg);
    const std::string_view name = std::string_view(arg).substr(folderText.size());
    const bool inListing = folderText == listedFolderText && std::binary_search(listed.begin(), listed.end(), name);
    if (!inListing) {
      const sys::EntryKind kind = sys::KindOf(path);
      if (kind == sys::EntryKind::None) throw UsageError("cannot find drawing " + Quoted(arg));
      if (kind != sys::EntryKind::File) throw UsageError(Quoted(arg) + " is not a drawing file");
    }

    if (!firstFolder || folderText != firstFolderText) {
      // A bare name lies in the working folder.
      Path folder = sys::FolderOrCurrent(path);
      if (!firstFolder) {
        const auto resolved = sys::ResolvedFolder(folder);
        if (!resolved) throw UsageError("cannot find the folder of " + Quoted(arg));
        set.Folder = *resolved / "";
        firstFolder = std::move(folder);
        firstArg = arg;
        firstFolderText = folderText;
      } else if (!index::SameFolder(*firstFolder, folder)) {
        throw UsageError(Quoted(arg) + " is not in the folder of " + Quoted(firstArg) +
                         "; all drawings must lie in one folder");
      }
    }

    // The Shift-JIS name comes back as the same text (ExactShiftJis refuses any
    // other), so the folder and the name reach the file just found.
    const auto sjisName = index::ExactShiftJis(name);
    if (!sjisName && Shown(arg) != arg)
      throw UsageError("the name of " + Quoted(arg) + " is not UTF-8 (shown here read as Shift-JIS); name the drawing in UTF-8");
    if (!sjisName) throw UsageError("the name of " + Quoted(arg) + " cannot be written in Shift-JIS");
    if (const index::DrawingNameProblem problem = index::CheckDrawingName(*sjisName);
        problem != index::DrawingNameProblem::None)
      throw UsageError("the name of " + Quoted(arg) + " would change what its cell says (" + WhyRefused(problem) +
                       "); rename the file");
    set.Names.push_back(*sjisName);
  }
  if (set.Names.empty()) throw UsageError("no drawing given");
  return set;
}

std::string Shown(const std::string& name) { return sys::DisplayPath(sys::PathFromUtf8(name), nullptr); }

}  // namespace zorvik::cli
