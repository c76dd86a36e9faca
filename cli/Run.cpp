#include "cli/Run.hpp"

#include <exception>
#include <new>

#include "cli/Drawings.hpp"
#include "cli/Options.hpp"
#include "cli/Picture.hpp"
#include "index/Generation.hpp"
#include "index/IndexDrawing.hpp"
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
  switch (index::CheckIndexName(name, folder)) {
    case index::NameProblem::BadCharacter:
      throw UsageError(quoted + "must be a name without folder, drive, \\ / : * ? \" < > | or control characters");
    case index::NameProblem::Reserved:
      throw UsageError(quoted + "is a device name of Windows (CON, PRN, AUX, NUL, COM1-9, LPT1-9)");
    case index::NameProblem::TooLong:
      throw UsageError(quoted + "makes the index drawing's path too long for Windows");
    case index::NameProblem::Blank:
    case index::NameProblem::None:
      break;
  }
}

// The index drawing's name in Shift-JIS.
std::string NameOf(const Options& options) {
  const auto name = ToShiftJis(options.Name);
  if (!name)
    throw UsageError("the name '" + options.Name + "' cannot be written in Shift-JIS (" +
                     index::CharacterShiftJisLacks(options.Name) + " has no Shift-JIS form)");
  // The window refuses the same names: nothing left once blanks, full-width
  // blanks and control characters are left out.
  if (text::StripBlanks(*name).empty()) throw UsageError("the index drawing's name is blank");
  // The index drawing goes into the drawings' folder, and nowhere else; the
  // window refuses the same names.
  CheckName(options, *name, {});
  return *name;
}

void WarnOfLeftOut(const index::IndexSettings& settings, Host& host) {
  const std::size_t leftOut = index::LeftOutDrawings(settings).size();
  if (leftOut == 0) return;
  const std::size_t cells = static_cast<std::size_t>(settings.Columns) * static_cast<std::size_t>(settings.Rows);
  host.Err(std::string(kProgram) + "warning: " + std::to_string(settings.Drawings.size()) + " drawings for the " +
           std::to_string(settings.Columns) + "x" + std::to_string(settings.Rows) + " grid's " +
           std::to_string(cells) + (cells == 1 ? " cell" : " cells") + ": the last " + std::to_string(leftOut) +
           (leftOut == 1 ? " is" : " are") + " left out\n");
}

index::IndexSettings SettingsOf(const Options& options, const std::string& name, const DrawingSet& drawings) {
  index::IndexSettings settings;
  settings.Name = name;
  settings.Folder = drawings.Folder;
  settings.Drawings = drawings.Names;
  settings.Paper = options.Paper;
  settings.Columns = options.Columns;
  settings.Rows = options.Rows;
  settings.Label = options.Label;
  settings.TextType = options.TextType;
  settings.Version = options.Format;
  settings.Scheme = options.Background;
  settings.Embed = options.Embed;
  return settings;
}

// "drawing n of N" of the embedding goes to a terminal only; a drawing that
// cannot be embedded is a warning on its own line.
class EmbedReport {
 public:
  explicit EmbedReport(Host& host) : host_(host) {}
  EmbedReport(const EmbedReport&) = delete;
  EmbedReport& operator=(const EmbedReport&) = delete;
  ~EmbedReport() {
    if (progressShown_) host_.Err("\n");
  }

  index::EmbedHooks Hooks() {
    index::EmbedHooks hooks;
    if (host_.ErrorIsTerminal()) {
      hooks.Progress = [this](std::size_t n, std::size_t total) {
        host_.Err("\r" + std::string(kProgram) + "drawing " + std::to_string(n) + " of " + std::to_string(total));
        progressShown_ = true;
      };
    }
    hooks.Failed = [this](const index::NotEmbedded& failed) {
      host_.Err(std::string(progressShown_ ? "\n" : "") + std::string(kProgram) + "warning: cannot embed " +
                text::SjisToUtf8(failed.Drawing) + " (" + failed.Cause + "); its cell keeps the image reference\n");
      progressShown_ = false;
    };
    return hooks;
  }

 private:
  Host& host_;
  bool progressShown_ = false;
};

// The picture of an index drawing shows its own paper, of which the header's
// paper code names only the next larger standard sheet.
void WritePreview(const Options& options, const std::string& name, const jww::Document& doc, Host& host) {
  const index::Paper paper = index::PaperForIndex(options.Paper);
  render::SvgOptions svg;
  svg.Sheet = render::Sheet{paper.Width, paper.Height};
  svg.Title = text::SjisToUtf8(name) + ".JWW";
  WritePicture(doc, svg, options.Preview, host);
}

// The overwrite question, put on the terminal when there is one, answered
// Yes by --yes, and refused otherwise.
bool ConfirmReplace(const Options& options, const std::string& target, const std::string& backup, Host& host) {
  if (options.Yes) return true;
  if (!host.Interactive()) return false;
  host.Err(target + " already exists. Replace it (the old one is kept as " + backup + ")? [y/N] ");
  const std::optional<std::string> answer = host.ReadLine();
  return answer && (*answer == "y" || *answer == "Y" || *answer == "yes" || *answer == "Yes" || *answer == "YES");
}

// Writes the index drawing (or, with --preview-only, only its picture).
int Generate(const Options& options, const index::IndexSettings& settings, Host& host) {
  CheckName(options, settings.Name, settings.Folder);
  // A picture that cannot be put in place refuses the run before the index
  // drawing is written, not after.
  if (!options.Preview.empty()) CheckPicturePath(options.Preview);
  if (options.PreviewOnly) {
    jww::Document doc;
    std::size_t fellBack = 0;
    {
      EmbedReport report(host);
      fellBack = index::BuildIndexDrawing(settings, doc, report.Hooks()).NotEmbedded.size();
    }
    WritePreview(options, settings.Name, doc, host);
    host.Out(options.Preview + "\n");
    return fellBack == 0 ? kWritten : kFailed;
  }

  const std::string target = sys::Utf8Path(index::IndexPath(settings));
  const std::string backup = text::SjisToUtf8(settings.Name + ".BAK");
  index::WriteHooks hooks;
  hooks.ConfirmReplace = [&] { return ConfirmReplace(options, target, backup, host); };
  index::WriteResult result;
  {
    EmbedReport report(host);
    hooks.Embed = report.Hooks();
    result = index::WriteIndex(settings, hooks);
  }

  const std::string error = std::string(kProgram) + "error: ";
  switch (result.Cause) {
    case index::Failure::None:
      break;
    case index::Failure::NameRefused:
      host.Err(error + "the name " + text::SjisToUtf8(settings.Name) + " cannot name the index drawing\n");
      return kFailed;
    case index::Failure::ReplacesDrawing:
      host.Err(error + target + " would replace the drawing " + text::SjisToUtf8(result.Drawing) +
               "; choose another --name\n");
      return kFailed;
    case index::Failure::CannotAsk:
      host.Err(error + target + " was not written\n");
      return kFailed;
    case index::Failure::DocumentRefused:
      host.Err(error + "cannot write " + target + ": " + result.Reason + "\n");
      return kFailed;
    case index::Failure::File:
      host.Err(error + result.File->what() + "\n");
      return kFailed;
  }
  if (result.Result == index::Outcome::Declined) {
    if (host.Interactive())
      host.Err(std::string(kProgram) + "nothing written\n");
    else
      host.Err(error + target + " already exists; use --yes to replace it (the old one is kept as " + backup + ")\n");
    return kFailed;
  }
  if (options.Open) {
    if (const auto failure = host.OpenWithAssociatedProgram(result.Path))
      host.Err(std::string(kProgram) + "warning: cannot open " + target + ": " + *failure + "\n");
  }
  host.Out(target + "\n");
  if (!options.Preview.empty()) {
    WritePreview(options, settings.Name, result.Document, host);
    host.Out(options.Preview + "\n");
  }
  return result.NotEmbedded.empty() ? kWritten : kFailed;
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
  std::size_t replaced = 0;
  svg.Title = sys::DisplayPath(path.filename(), &replaced);
  if (replaced > 0)
    host.Err(std::string(kProgram) + "warning: the name of " + drawing + " is neither UTF-8 nor Shift-JIS; " +
             std::to_string(replaced) + (replaced == 1 ? " part of it shows" : " parts of it show") +
             " as U+FFFD in the picture's title\n");
  WritePicture(doc, svg, picture, host);
  host.Out(picture + "\n");
  return kWritten;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, Host& host) {
  // What the run does, for a message where no step could say: "draw plan.jww
  // in plan.svg" or "make the index drawing INDEX.JWW".
  std::string doing = "run";
  try {
    const Options options = ParseOptions(args);
    doing = options.Render ? "draw " + options.Drawings.at(0) + " in " + options.Drawings.at(1)
                           : "make the index drawing " + options.Name + ".JWW";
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
    const index::IndexSettings settings = SettingsOf(options, name, drawings);
    WarnOfLeftOut(settings, host);
    return Generate(options, settings, host);
  } catch (const UsageError& e) {
    host.Err(std::string(kProgram) + e.what() + "\nTry 'zorvik-cli --help' for more information.\n");
    return kUsage;
  } catch (const std::bad_alloc&) {
    // Where no step said what it was doing: the run as a whole.
    host.Err(std::string(kProgram) + "error: not enough memory to " + doing + "\n");
    return kFailed;
  } catch (const std::exception& e) {
    host.Err(std::string(kProgram) + "error: " + e.what() + "\n");
    return kFailed;
  }
}

}  // namespace zorvik::cli
