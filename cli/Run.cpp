#include "cli/Run.hpp"

#include <exception>

#include "app/Generation.hpp"
#include "app/IndexName.hpp"
#include "app/MainWindow.hpp"
#include "cli/CliPlatform.hpp"
#include "cli/Drawings.hpp"
#include "cli/Embed.hpp"
#include "cli/Options.hpp"
#include "cli/Picture.hpp"
#include "jww/Document.hpp"
#include "jww/Reader.hpp"
#include "sys/Files.hpp"
#include "text/Encoding.hpp"
#include "text/ShiftJis.hpp"

namespace zorvik::cli {
namespace {

constexpr std::string_view kProgram = "zorvik-cli: ";

void CheckName(const Options& options, const std::string& name, const std::filesystem::path& folder) {
  const std::string quoted = "--name: '" + options.Name + "' ";
  switch (app::CheckIndexName(name, folder)) {
    case app::NameProblem::BadCharacter:
      throw UsageError(quoted + "must be a name without folder, drive, \\ / : * ? \" < > | or control characters");
    case app::NameProblem::Reserved:
      throw UsageError(quoted + "is a device name of Windows (CON, PRN, AUX, NUL, COM1-9, LPT1-9)");
    case app::NameProblem::TooLong:
      throw UsageError(quoted + "makes the index drawing's path too long for Windows");
    case app::NameProblem::Blank:
    case app::NameProblem::None:
      break;
  }
}

// The index drawing's name as the window would hold it in nameEdit.
std::string NameOf(const Options& options) {
  const auto name = ToShiftJis(options.Name);
  if (!name) throw UsageError("the name '" + options.Name + "' cannot be written in Shift-JIS");
  // The window refuses the same names: nothing left once blanks, full-width
  // blanks and control characters are left out.
  if (text::StripBlanks(*name).empty()) throw UsageError("the index drawing's name is blank");
  // The index drawing goes into the drawings' folder, and nowhere else; the
  // window refuses the same names.
  CheckName(options, *name, {});
  return *name;
}

void WarnOfLeftOut(const Options& options, const DrawingSet& drawings, Host& host) {
  const std::size_t cells = static_cast<std::size_t>(options.Columns) * static_cast<std::size_t>(options.Rows);
  if (drawings.Names.size() <= cells) return;
  const std::size_t leftOut = drawings.Names.size() - cells;
  host.Err(std::string(kProgram) + "warning: " + std::to_string(drawings.Names.size()) + " drawings for the " +
           std::to_string(options.Columns) + "x" + std::to_string(options.Rows) + " grid's " +
           std::to_string(cells) + (cells == 1 ? " cell" : " cells") + ": the last " + std::to_string(leftOut) +
           (leftOut == 1 ? " is" : " are") + " left out\n");
}

// Puts the drawings into the laid-out index drawing; "drawing n of N" goes
// to a terminal only. Returns how many cells kept their image reference.
std::size_t Embed(const Options& options, const DrawingSet& drawings, jww::Document& doc, Host& host) {
  const app::Paper paper = app::PaperForIndex(options.Paper);
  EmbedLayout layout;
  layout.PaperWidth = paper.Width;
  layout.PaperHeight = paper.Height;
  layout.Columns = options.Columns;
  layout.Rows = options.Rows;
  layout.LabelAbove = options.Label == 0;
  layout.LabelHeight = doc.TextTypes.at(static_cast<std::size_t>(options.TextType)).Height;

  const bool terminal = host.ErrorIsTerminal();
  bool progressShown = false;
  EmbedHooks hooks;
  if (terminal) {
    hooks.Progress = [&](std::size_t n, std::size_t total) {
      host.Err("\r" + std::string(kProgram) + "drawing " + std::to_string(n) + " of " + std::to_string(total));
      progressShown = true;
    };
  }
  hooks.Warn = [&](const std::string& warning) {
    host.Err(std::string(progressShown ? "\n" : "") + std::string(kProgram) + "warning: " + warning + "\n");
    progressShown = false;
  };
  const std::size_t fellBack = EmbedDrawings(doc, layout, drawings.Folder, drawings.Names, hooks);
  if (progressShown) host.Err("\n");
  return fellBack;
}

// The picture of an index drawing shows its own paper, of which the header's
// paper code names only the next larger standard sheet.
void WritePreview(const Options& options, const std::string& name, const jww::Document& doc, Host& host) {
  const app::Paper paper = app::PaperForIndex(options.Paper);
  render::SvgOptions svg;
  svg.Sheet = render::Sheet{paper.Width, paper.Height};
  svg.Title = text::SjisToUtf8(name) + ".JWW";
  WritePicture(doc, svg, options.Preview, host);
}

// Sets the window's controls to the options and runs its generation command;
// with --preview-only, only the command's document for the picture.
int Generate(const Options& options, const std::string& name, const DrawingSet& drawings, Host& host) {
  CheckName(options, name, drawings.Folder);
  CliChoices choices;
  choices.Replace = options.Yes;
  choices.Open = options.Open;
  choices.Target = sys::Utf8Path(drawings.Folder / sys::NativePath(name + ".JWW"));
  choices.Backup = text::SjisToUtf8(name + ".BAK");
  CliPlatform platform(host, choices);

  app::MainWindow form(platform);
  form.nameEdit->SetText(name);
  form.folderEdit->SetPathText(drawings.Folder);
  form.formatList->SetItemIndex(options.Format);
  form.paperList->SetItemIndex(options.Paper);
  form.columnsList->SetItemIndex(options.Columns - 1);
  form.rowsList->SetItemIndex(options.Rows - 1);
  form.labelPositionList->SetItemIndex(options.Label);
  form.textTypeList->SetItemIndex(options.TextType);
  form.backgroundGroup->SetItemIndex(options.Background);
  for (const std::string& drawing : drawings.Names) form.drawingList->Add(drawing);
  std::size_t fellBack = 0;
  if (options.Embed) form.beforeWrite = [&](jww::Document& doc) { fellBack = Embed(options, drawings, doc, host); };
  if (options.PreviewOnly) {
    jww::Document doc;
    form.BuildIndexDrawing(doc);
    if (form.beforeWrite) form.beforeWrite(doc);
    WritePreview(options, name, doc, host);
    host.Out(options.Preview + "\n");
    return fellBack == 0 ? kWritten : kFailed;
  }
  form.Generate();

  if (!platform.Errors().empty()) {
    for (const std::string& error : platform.Causes()) host.Err(std::string(kProgram) + "error: " + error + "\n");
    return kFailed;
  }
  if (platform.Declined()) {
    if (host.Interactive())
      host.Err(std::string(kProgram) + "nothing written\n");
    else
      host.Err(std::string(kProgram) + "error: " + choices.Target +
               " already exists; use --yes to replace it (the old one is kept as " + choices.Backup + ")\n");
    return kFailed;
  }
  // The command opens the drawing only once it is written.
  if (platform.ShellOpens().empty()) {
    host.Err(std::string(kProgram) + "error: " + choices.Target + " was not written\n");
    return kFailed;
  }
  if (platform.OpenFailure())
    host.Err(std::string(kProgram) + "warning: cannot open " + choices.Target + ": " + *platform.OpenFailure() + "\n");
  host.Out(choices.Target + "\n");
  if (!options.Preview.empty()) {
    WritePreview(options, name, jww::TheDocument(), host);
    host.Out(options.Preview + "\n");
  }
  return fellBack == 0 ? kWritten : kFailed;
}

// Reads the drawing and writes its picture, on the sheet of its paper code.
int Render(const Options& options, Host& host) {
  const std::string& drawing = options.Drawings[0];
  const std::string& picture = options.Drawings[1];
  const std::filesystem::path path = sys::PathFromUtf8(drawing);
  jww::Document doc;
  try {
    jww::ReadJwwFile(path, doc);
  } catch (const jww::JwwReadError& e) {
    host.Err(std::string(kProgram) + "error: cannot read " + drawing + ": " + e.what() + "\n");
    return kFailed;
  }
  render::SvgOptions svg;
  svg.Title = sys::Utf8Path(path.filename());
  WritePicture(doc, svg, picture, host);
  host.Out(picture + "\n");
  return kWritten;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, Host& host) {
  try {
    const Options options = ParseOptions(args);
    if (options.Help) {
      host.Out(UsageText());
      return kWritten;
    }
    if (options.Version) {
      host.Out(VersionText());
      return kWritten;
    }
    if (options.Render) return Render(options, host);
    const std::string name = NameOf(options);
    const DrawingSet drawings = ResolveDrawings(options.Drawings);
    for (const std::string& warning : drawings.Warnings) host.Err(std::string(kProgram) + "warning: " + warning + "\n");
    WarnOfLeftOut(options, drawings, host);
    return Generate(options, name, drawings, host);
  } catch (const UsageError& e) {
    host.Err(std::string(kProgram) + e.what() + "\nTry 'zorvik-cli --help' for more information.\n");
    return kUsage;
  } catch (const std::exception& e) {
    host.Err(std::string(kProgram) + "error: " + e.what() + "\n");
    return kFailed;
  }
}

}  // namespace zorvik::cli
