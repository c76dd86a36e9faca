#include "cli/Run.hpp"

#include <exception>
#include <new>
#include <variant>

#include "cli/Causes.hpp"
#include "cli/Drawings.hpp"
#include "cli/Options.hpp"
#include "cli/Picture.hpp"
#include "cli/SetPdf.hpp"
#include "index/ChosenGrid.hpp"
#include "index/IndexDrawing.hpp"
#include "jww/Document.hpp"
#include "jww/Reader.hpp"
#include "sys/Files.hpp"
#include "text/Encoding.hpp"

namespace zorvik::cli {
namespace {

constexpr std::string_view kProgram = "zorvik-cli: ";

// Why the name cannot name the index drawing, or its further sheet: a usage
// error, but for a name that is a listed drawing's.
int RefuseName(const index::NameRefusal& refusal, const Options& options, const index::IndexSettings& settings,
               Host& host, std::size_t sheet = 1) {
  const std::string quoted = "--name: '" + options.Name + "' ";
  const index::IndexSettings named = index::SheetSettings(settings, sheet);
  if (const auto* lacking = std::get_if<index::NotShiftJis>(&refusal))
    throw UsageError("the name '" + options.Name + "' cannot be written in Shift-JIS (" + lacking->Character +
                     " has no Shift-JIS form)");
  if (const auto* replaced = std::get_if<index::ReplacesDrawing>(&refusal)) {
    host.Err(std::string(kProgram) + "error: " + sys::Utf8Path(index::IndexPath(named)) +
             " would replace the drawing " + text::SjisToUtf8(replaced->Drawing) + "; choose another --name\n");
    return kFailed;
  }
  switch (std::get<index::NameProblem>(refusal)) {
    case index::NameProblem::Blank:
      // The window refuses the same names: nothing left once blanks,
      // full-width blanks and control characters are left out.
      throw UsageError("the index drawing's name is blank");
    case index::NameProblem::BadCharacter:
      throw UsageError(quoted + "must be a name without folder, drive, \\ / : * ? \" < > | or control characters");
    case index::NameProblem::Reserved:
      throw UsageError(quoted + "is a device name of Windows (CON, PRN, AUX, NUL, COM1-9, LPT1-9)");
    case index::NameProblem::TooLong:
      if (sheet > 1) throw UsageError(quoted + "makes the path of the sheet " + named.Name + ".JWW too long for Windows");
      throw UsageError(quoted + "makes the index drawing's path too long for Windows");
    case index::NameProblem::None:
      break;
  }
  return kFailed;
}

void WarnOfLeftOut(const index::IndexSettings& settings, const std::vector<std::string>& leftOut, Host& host) {
  if (leftOut.empty()) return;
  const std::size_t cells = settings.Grid.Cells();
  host.Err(std::string(kProgram) + "warning: " + std::to_string(settings.Drawings.size()) + " drawings for the " +
           std::to_string(settings.Grid.Columns) + "x" + std::to_string(settings.Grid.Rows) + " grid's " +
           std::to_string(cells) + (cells == 1 ? " cell" : " cells") + ": the last " + std::to_string(leftOut.size()) +
           (leftOut.size() == 1 ? " is" : " are") + " left out\n");
}

index::IndexSettings SettingsOf(const Options& options, const DrawingSet& drawings) {
  index::IndexSettings settings;
  settings.Name = index::IndexNameTyped(options.Name);
  settings.Folder = drawings.Folder;
  settings.Drawings = drawings.Names;
  settings.Paper = options.Paper;
  settings.Grid = options.Grid;
  settings.Label = options.Label;
  settings.TextType = options.TextType;
  settings.Version = options.Format;
  settings.Scheme = options.Background;
  settings.Embed = options.Embed;
  if (options.AutoGrid) settings.Grid = index::ChooseGridFor(settings);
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
                text::SjisToUtf8(failed.Drawing) + " (" + CauseInEnglish(failed.Cause) + "); its cell keeps the image reference\n");
      progressShown_ = false;
    };
    return hooks;
  }

 private:
  Host& host_;
  bool progressShown_ = false;
};

// The picture of sheet k of the index, printed once written: its own paper
// and every cell's drawing, as the window's preview shows them. A picture
// that cannot be written is an error of its own; the run goes on with the
// next sheet. False then.
bool WritePreview(const Options& options, const index::IndexSettings& settings, std::size_t sheet, Host& host,
                  const TakenDrawings* taken = nullptr) {
  render::SvgOptions svg;
  svg.Title = index::SheetName(index::IndexNameTyped(options.Name), sheet) + ".JWW";
  const std::string picture = SheetPicture(options.Preview, sheet);
  try {
    WriteIndexPicture(index::SheetSettings(settings, sheet), svg, "the index drawing " + svg.Title, picture, host,
                      taken);
  } catch (const std::exception& e) {
    host.Err(std::string(kProgram) + "error: " + e.what() + "\n");
    return false;
  }
  host.Out(picture + "\n");
  return true;
}

// The sheets a run writes: with --sheets all the drawings take, else one.
std::size_t SheetsOf(const Options& options, const index::IndexSettings& settings) {
  return options.Sheets ? index::SheetCount(settings) : 1;
}

// What a picture of the index must not replace: the drawings it shows, the
// index drawing's sheets and their backups.
std::vector<std::filesystem::path> KeptFiles(const index::IndexSettings& settings, std::size_t sheets) {
  std::vector<std::filesystem::path> kept;
  for (std::size_t k = 1; k <= sheets; ++k) {
    const index::IndexSettings sheet = index::SheetSettings(settings, k);
    kept.push_back(index::IndexPath(sheet));
    kept.push_back(index::BackupPath(sheet));
  }
  for (const std::string& drawing : settings.Drawings) kept.push_back(settings.Folder / sys::NativePath(drawing));
  return kept;
}

// The drawings embedded without the entities whose values are not finite.
void WarnPartlyEmbedded(const index::IndexBuild& build, Host& host) {
  for (const index::PartlyEmbedded& drawing : build.PartlyEmbedded)
    host.Err(std::string(kProgram) + "warning: " + text::SjisToUtf8(drawing.Drawing) + ": " +
             std::to_string(drawing.LeftOut) + " entities with a value that is not a finite number left out\n");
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

// What a step would say, kept to be said later in its place.
class DeferredHost final : public Host {
 public:
  explicit DeferredHost(Host& host) : host_(host) {}
  void Out(std::string_view text) override { said_.emplace_back(false, std::string(text)); }
  void Err(std::string_view text) override { said_.emplace_back(true, std::string(text)); }
  bool Interactive() override { return false; }
  bool ErrorIsTerminal() override { return host_.ErrorIsTerminal(); }
  std::optional<std::string> ReadLine() override { return std::nullopt; }
  std::optional<sys::OpenFailure> OpenWithAssociatedProgram(const std::filesystem::path& path) override {
    return host_.OpenWithAssociatedProgram(path);
  }
  void SayTo(Host& host) const {
    for (const auto& [error, text] : said_) error ? host.Err(text) : host.Out(text);
  }

 private:
  Host& host_;
  std::vector<std::pair<bool, std::string>> said_;
};

// The pictures of the sheets made as each sheet is written, from the
// drawings its embedding read, so that each drawing is read once and the
// drawings of one sheet at a time are kept; what each says waits for the
// report.
struct SheetPictures {
  TakenDrawings Taken;
  std::vector<std::pair<bool, DeferredHost>> Made;  // per sheet: written, and what it said
};

// Words the outcome of a write and gives the exit status.
class WriteReport {
 public:
  WriteReport(const Options& options, const index::IndexSettings& settings, Host& host,
              const SheetPictures* pictures = nullptr)
      : options_(options), settings_(settings), host_(host), pictures_(pictures),
        target_(sys::Utf8Path(index::IndexPath(settings))) {}

  // An index that is written but cannot be opened fails the run, as the
  // window says it in an error box; its path is printed all the same.
  int operator()(const index::Written& written) const {
    bool opened = true;
    if (options_.Open) {
      if (const auto failure = host_.OpenWithAssociatedProgram(written.Sheets.front().Path)) {
        Error(target_ + " was written but cannot be opened: " +
              (failure->NoProgram ? "no program is associated with .jww files" : failure->Reason));
        opened = false;
      }
    }
    bool whole = true;
    for (std::size_t k = 1; k <= written.Sheets.size(); ++k) {
      const index::WrittenSheet& sheet = written.Sheets[k - 1];
      host_.Out(sys::Utf8Path(sheet.Path) + "\n");
      if (pictures_ && k <= pictures_->Made.size()) {
        pictures_->Made[k - 1].second.SayTo(host_);
        whole = whole && pictures_->Made[k - 1].first;
      } else if (!options_.Preview.empty() && !WritePreview(options_, settings_, k, host_)) {
        whole = false;
      }
      WarnPartlyEmbedded(sheet.Build, host_);
      whole = whole && sheet.Build.NotEmbedded.empty();
    }
    if (!written.OlderSheets.empty()) {
      std::string older;
      for (const std::filesystem::path& sheet : written.OlderSheets)
        older += (older.empty() ? "" : ", ") + sys::Utf8Path(sheet.filename());
      host_.Err(std::string(kProgram) + "warning: " + (written.OlderSheets.size() == 1 ? "the sheet " : "the sheets ") +
                older + " of an earlier run " + (written.OlderSheets.size() == 1 ? "remains" : "remain") +
                " as it was; this run did not write it\n");
    }
    return whole && opened ? kWritten : kFailed;
  }
  int operator()(const index::Declined&) const {
    if (host_.Interactive())
      host_.Err(std::string(kProgram) + "nothing written\n");
    else
      Error(Existing() + " already exists; use --yes to replace it (the old one is kept as " + Backup() + ")");
    return kFailed;
  }
  int operator()(const index::NameRefused& refused) const {
    return RefuseName(refused.Why, options_, settings_, host_, refused.Sheet);
  }
  int operator()(const index::CannotAsk&) const { return Error(target_ + " was not written"); }
  int operator()(const index::DocumentRefused& refused) const {
    PrintWritten(refused.SheetsWritten);
    return Error("cannot write " + sys::Utf8Path(refused.Path) + ": " + refused.Reason);
  }
  int operator()(const index::FileFailed& failed) const {
    PrintWritten(failed.SheetsWritten);
    return Error(failed.Error.what());
  }

  // The first sheet the run would write that exists already (the index
  // drawing itself when none does), and its backup's name.
  std::string Existing() const { return sys::Utf8Path(index::IndexPath(index::SheetSettings(settings_, ExistingSheet()))); }
  std::string Backup() const { return index::SheetName(settings_.Name, ExistingSheet()) + ".BAK"; }

 private:
  // The sheets written before one failed stay written: their paths first.
  void PrintWritten(const std::vector<std::filesystem::path>& sheets) const {
    for (std::size_t k = 0; k < sheets.size(); ++k) {
      host_.Out(sys::Utf8Path(sheets[k]) + "\n");
      // A picture made as its sheet was written is named with it.
      if (pictures_ && k < pictures_->Made.size()) pictures_->Made[k].second.SayTo(host_);
    }
  }
  std::size_t ExistingSheet() const {
    for (std::size_t k = 1; k <= SheetsOf(options_, settings_); ++k)
      if (sys::FileExists(index::IndexPath(index::SheetSettings(settings_, k)))) return k;
    return 1;
  }
  int Error(const std::string& message) const {
    host_.Err(std::string(kProgram) + "error: " + message + "\n");
    return kFailed;
  }

  const Options& options_;
  const index::IndexSettings& settings_;
  Host& host_;
  const SheetPictures* pictures_;
  std::string target_;
};

// Writes the index drawing (or, with --preview-only, only its picture), and
// the set's PDF with --pdf (with --pdf-only the PDF alone).
int Generate(const Options& options, const index::IndexSettings& settings, Host& host) {
  // A picture or a PDF that cannot be put in place refuses the run before
  // the index drawing is written, not after; neither may replace the other.
  const std::size_t sheets = SheetsOf(options, settings);
  std::vector<std::filesystem::path> kept = KeptFiles(settings, sheets);
  if (!options.Pdf.empty()) {
    std::vector<std::filesystem::path> pdfKept = kept;
    if (!options.Preview.empty())
      for (std::size_t k = 1; k <= sheets; ++k) pdfKept.push_back(sys::PathFromUtf8(SheetPicture(options.Preview, k)));
    CheckPdfPath(options.Pdf, pdfKept);
    kept.push_back(sys::PathFromUtf8(options.Pdf));
  }
  if (!options.Preview.empty())
    for (std::size_t k = 1; k <= sheets; ++k) CheckPicturePath(SheetPicture(options.Preview, k), kept, &settings);
  const auto withPdf = [&](int status) {
    if (options.Pdf.empty()) return status;
    const int pdf = WriteSetPdf(settings, sheets, options.PdfBlack, options.Pdf, host);
    return status == kWritten ? pdf : status;
  };
  if (options.PreviewOnly || options.PdfOnly) {
    // The pictures are named after the sheets they show.
    for (std::size_t k = 1; k <= sheets; ++k) {
      index::IndexSettings named = settings;
      named.Name = index::SheetName(settings.Name, k);
      if (const auto refusal = index::RefuseIndexName(named)) return RefuseName(*refusal, options, settings, host, k);
    }
    if (sheets == 1) WarnOfLeftOut(settings, index::LeftOutDrawings(settings), host);
    bool whole = true;
    for (std::size_t k = 1; options.PreviewOnly && k <= sheets; ++k) {
      jww::Document doc;
      index::IndexBuild build;
      {
        EmbedReport report(host);
        build = index::BuildIndexDrawing(index::SheetSettings(settings, k), doc, report.Hooks());
      }
      WarnPartlyEmbedded(build, host);
      if (!WritePreview(options, settings, k, host)) whole = false;
      whole = whole && build.NotEmbedded.empty();
    }
    return withPdf(whole ? kWritten : kFailed);
  }

  SheetPictures pictures;
  const bool drawnAsEmbedded = settings.Embed && !options.Preview.empty();
  const WriteReport words(options, settings, host, drawnAsEmbedded ? &pictures : nullptr);
  index::WriteHooks hooks;
  // Drawings beyond the cells go on further sheets with --sheets, and are
  // left out with a warning, not a question, without.
  if (options.Sheets)
    hooks.ChooseBeyond = [](const std::vector<std::string>&, const std::vector<std::filesystem::path>&) {
      return index::Beyond::FurtherSheets;
    };
  hooks.ConfirmLeaveOut = [&](const std::vector<std::string>& leftOut) {
    WarnOfLeftOut(settings, leftOut, host);
    return true;
  };
  hooks.ConfirmReplace = [&] {
    return ConfirmReplace(options, words.Existing(), words.Backup(), host);
  };
  index::WriteOutcome outcome;
  {
    EmbedReport report(host);
    hooks.Embed = report.Hooks();
    if (drawnAsEmbedded) {
      hooks.Embed.Taken = [&](const std::filesystem::path& path, const std::string& name, const jww::Document& printed,
                              const jww::BlockWalk& walk, std::size_t notFinite) {
        pictures.Taken[path] = std::make_shared<const index::CellDrawing>(
            index::MakeCellDrawing(printed, walk, notFinite, name, {.Detail = 0, .Version = settings.Version}));
      };
      hooks.SheetWritten = [&](std::size_t sheet) {
        DeferredHost said(host);
        const bool written = WritePreview(options, settings, sheet, said, &pictures.Taken);
        pictures.Made.emplace_back(written, std::move(said));
        pictures.Taken.clear();
      };
    }
    outcome = index::WriteIndex(settings, hooks);
  }
  const int status = std::visit(words, outcome);
  return std::holds_alternative<index::Written>(outcome) ? withPdf(status) : status;
}

// Reads the drawing and writes its picture, on the sheet of its paper code.
int Render(const Options& options, Host& host) {
  const std::string& drawing = options.Drawings[0];
  const std::string& picture = options.Drawings[1];
  const std::filesystem::path path = sys::PathFromUtf8(drawing);
  CheckPicturePath(picture, {path});
  jww::Document doc;
  try {
    jww::ReadJwwFile(path, doc);
  } catch (const jww::JwwReadError& e) {
    host.Err(std::string(kProgram) + "error: cannot read " + Shown(drawing) + ": " + e.what() + "\n");
    return kFailed;
  }
  render::SvgOptions svg;
  std::size_t replaced = 0;
  svg.Title = sys::DisplayPath(path.filename(), &replaced);
  if (replaced > 0)
    host.Err(std::string(kProgram) + "warning: the name of " + Shown(drawing) + " is neither UTF-8 nor Shift-JIS; " +
             std::to_string(replaced) + (replaced == 1 ? " part of it shows" : " parts of it show") +
             " as U+FFFD in the picture's title\n");
  WritePicture(doc, svg, Shown(drawing), picture, host);
  host.Out(picture + "\n");
  return kWritten;
}

int RunSteps(const std::vector<std::string>& args, Host& host) {
  // What the run does, for a message where no step could say: "draw plan.jww
  // in plan.svg" or "make the index drawing INDEX.JWW".
  std::string doing = "run";
  try {
    const Options options = ParseOptions(args);
    doing = options.Render ? "draw " + Shown(options.Drawings.at(0)) + " in " + Shown(options.Drawings.at(1))
                           : "make the index drawing " + index::IndexNameTyped(options.Name) + ".JWW";
    if (options.Help) {
      host.Out(UsageText());
      return kWritten;
    }
    if (options.Version) {
      host.Out(VersionText());
      return kWritten;
    }
    if (options.Render) return Render(options, host);
    const DrawingSet drawings = ResolveDrawings(options.Drawings);
    for (const std::string& warning : drawings.Warnings) host.Err(std::string(kProgram) + "warning: " + warning + "\n");
    return Generate(options, SettingsOf(options, drawings), host);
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

}  // namespace

// A report cut short (its reader gone) fails the run, once the work is
// done: the error stream may still take the reason.
int RunCli(const std::vector<std::string>& args, Host& host) {
  const int status = RunSteps(args, host);
  const std::optional<std::string> lost = host.LostOutput();
  if (!lost) return status;
  host.Err(std::string(kProgram) + "error: " + *lost + "\n");
  return status == kWritten ? kFailed : status;
}

}  // namespace zorvik::cli
