#include "index/IndexDrawing.hpp"

#include <exception>
#include <system_error>

#include "index/Generation.hpp"
#include "jww/Driver.hpp"
#include "jww/Writer.hpp"
#include "text/ShiftJis.hpp"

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
  return settings.Folder / sys::NativePath(settings.Name + ".JWW");
}

std::filesystem::path BackupPath(const IndexSettings& settings) {
  return settings.Folder / sys::NativePath(settings.Name + ".BAK");
}

std::vector<std::string> LeftOutDrawings(const IndexSettings& settings) {
  if (settings.Columns < 1 || settings.Rows < 1) return settings.Drawings;
  const std::size_t cells = static_cast<std::size_t>(settings.Columns) * static_cast<std::size_t>(settings.Rows);
  if (settings.Drawings.size() <= cells) return {};
  return {settings.Drawings.begin() + static_cast<std::ptrdiff_t>(cells), settings.Drawings.end()};
}

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) { return sys::SameFolder(a, b); }

std::optional<std::string> ReplacedDrawing(const IndexSettings& settings) {
  const std::string index = text::UpperCase(settings.Name + ".JWW");
  for (const std::string& drawing : settings.Drawings)
    if (text::UpperCase(drawing) == index) return drawing;
  return std::nullopt;
}

IndexBuild BuildIndexDrawing(const IndexSettings& settings, jww::Document& doc, const EmbedHooks& hooks) {
  jww::ResetDocument(doc);
  jww::SizeDocumentTables(doc);
  SetDefaultLayers(doc);
  SetDefaultColors(doc, ColourScheme(settings.Scheme));
  SetDefaultLineTypes(doc);
  SetDefaultTextTypes(doc);
  SetDefaultHeaderValues(doc);
  const Paper paper = PaperForIndex(settings.Paper);
  doc.Header.PaperSize = paper.Code;

  // Layer group 0 is the only write target; every group at scale 1.
  doc.Header.WriteLayerGroup = 0;
  for (jww::LayerGroup& group : doc.LayerGroups)
    if (group.State == 3) group.State = 2;
  doc.LayerGroups.at(0).State = 3;
  doc.Header.BitmapFirstDraw = 1;
  doc.Header.ExtraInt2 = 13;
  for (jww::LayerGroup& group : doc.LayerGroups) group.Scale = 1.0;

  IndexBuild build;
  build.LeftOut = LeftOutDrawings(settings);
  const std::vector<Area> imageAreas =
      LayOutCells(doc, paper.Width, paper.Height, settings.Columns, settings.Rows,
                  settings.Label == LabelPosition::Above ? 0 : 1, settings.TextType - 1, settings.Drawings);
  if (settings.Embed) build.NotEmbedded = EmbedDrawings(doc, imageAreas, settings.Folder, settings.Drawings, hooks);
  return build;
}

WriteResult WriteIndex(const IndexSettings& settings, const WriteHooks& hooks) {
  WriteResult result;
  result.Path = IndexPath(settings);
  result.Backup = BackupPath(settings);
  const auto fail = [&](Failure cause) {
    result.Result = Outcome::Failed;
    result.Cause = cause;
    return std::move(result);
  };

  // A name that would change the path, name a device or not fit Windows'
  // paths is refused before any file is touched; so is one that would put
  // the index in place of a drawing it shows.
  if (const NameProblem problem = CheckIndexName(settings.Name, settings.Folder); problem != NameProblem::None) {
    result.Name = problem;
    return fail(Failure::NameRefused);
  }
  if (auto drawing = ReplacedDrawing(settings)) {
    result.Drawing = std::move(*drawing);
    return fail(Failure::ReplacesDrawing);
  }

  // Drawings beyond the cells are left out only on Yes, an existing file is
  // replaced only on Yes.
  const auto decline = [&](Question question) {
    result.Result = Outcome::Declined;
    result.Declined = question;
    return std::move(result);
  };
  try {
    if (const std::vector<std::string> leftOut = LeftOutDrawings(settings);
        !leftOut.empty() && hooks.ConfirmLeaveOut && !hooks.ConfirmLeaveOut(leftOut))
      return decline(Question::LeaveOut);
    result.HadIndex = sys::FileExists(result.Path);
    if (result.HadIndex && !(hooks.ConfirmReplace && hooks.ConfirmReplace())) return decline(Question::Replace);
    // Anything there stays there, a file or not.
    result.HadBackup = sys::KindOf(result.Backup) != sys::EntryKind::None;
  } catch (const std::exception& e) {
    result.Reason = e.what();
    return fail(Failure::CannotAsk);
  }

  IndexBuild build = BuildIndexDrawing(settings, result.Document, hooks.Embed);
  result.LeftOut = std::move(build.LeftOut);
  result.NotEmbedded = std::move(build.NotEmbedded);

  std::string error;
  try {
    if (!jww::WriteJwwFileWith(result.Document, result.Path, settings.Version, &error, nullptr,
                               {.Backup = result.Backup, .Files = hooks.Files})) {
      result.Reason = std::move(error);
      return fail(Failure::DocumentRefused);
    }
  } catch (const sys::FileError& e) {
    result.File = e;
    return fail(Failure::File);
  }
  result.Result = Outcome::Written;
  return result;
}

}  // namespace zorvik::index
