/*
 * Draws a single drawing or one index sheet as SVG and puts the result at a path from the command
 * line. Both kinds of picture hand a drawing callback to one shared writer, which passes the
 * pieces on to the output file, words failures and warns of skipped entities. The path check is
 * separate: Run.cpp calls it for each picture before any output is written, so a bad path stops
 * the run early. Check and write must derive a sheet's path with the same function, or the check
 * would look at another file.
 */
#include "cli/Picture.hpp"

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>

#include "cli/Causes.hpp"
#include "cli/Drawings.hpp"
#include "cli/Options.hpp"
#include "index/IndexDrawing.hpp"
#include "index/IndexLayout.hpp"
#include "sys/Files.hpp"
#include "text/ShiftJis.hpp"

namespace zorvik::cli {

namespace {

// Returns the error for the caller to throw, so the throw stays visible where the check fails.
std::runtime_error CannotWrite(const std::string& path, const std::string& reason) {
  return std::runtime_error("cannot write " + Shown(path) + ": " + reason);
}

}  // namespace

// A dot counts as the extension's only when it comes after the last separator. "out/index.svg"
// with sheet 3 gives "out/index-3.svg", while "out.d/index" with sheet 2 has its dot in the folder
// and gives "out.d/index-2".
std::string SheetPicture(const std::string& path, std::size_t sheet) {
  if (sheet <= 1) return path;
  const std::size_t name = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  const std::size_t at = dot == std::string::npos || (name != std::string::npos && dot < name) ? path.size() : dot;
  return path.substr(0, at) + "-" + std::to_string(sheet) + path.substr(at);
}

namespace {

// The sheet of the index, or its backup, that a file at path would be, of
// this run or any other (Name.BAK, Name-k.JWW, Name-k.BAK): the sheet's
// number is read from the end of the name, and the file system compares.
std::optional<std::filesystem::path> SheetFileAt(const std::filesystem::path& path,
                                                 const index::IndexSettings& settings) {
  const std::string name = sys::Utf8Path(sys::StoredPath(path).filename());
  // The extension is taken as the last four characters; on a shorter name the subtraction below
  // would wrap and substr would throw.
  if (name.size() < 4) return std::nullopt;
  const std::string extension = text::UpperCase(name.substr(name.size() - 4));
  if (extension != ".BAK" && extension != ".JWW") return std::nullopt;
  // Sheet 1 carries no number, so it is a candidate whatever the name ends in. An index that is
  // itself called "PLAN-3" is still matched by PLAN-3.BAK this way.
  std::vector<std::size_t> sheets = {1};
  const std::string_view stem = std::string_view(name).substr(0, name.size() - 4);
  const std::size_t dash = stem.find_last_of('-');
  // For "INDEX-12.BAK" the digits are "12" and sheets 1 and 12 are tried. The limit of nine digits
  // keeps the value within a 32-bit unsigned long, so stoul cannot throw for overflow.
  const std::string_view digits = dash == std::string_view::npos ? std::string_view() : stem.substr(dash + 1);
  // SheetName writes k in decimal, from 2 on, without leading zeros.
  if (!digits.empty() && digits.size() <= 9 && digits[0] != '0' &&
      digits.find_first_not_of("0123456789") == std::string_view::npos && digits != "1")
    sheets.push_back(std::stoul(std::string(digits)));
  for (const std::size_t k : sheets) {
    // The candidate is rebuilt from the settings rather than compared as text, which leaves letter
    // case and other spellings of the path to SameFile.
    const std::filesystem::path file = settings.Folder / sys::PathFromUtf8(index::SheetName(settings.Name, k) + extension);
    if (sys::SameFile(path, file)) return file;
  }
  return std::nullopt;
}

}  // namespace

// kept covers the files this run knows by path; sheetsOf adds sheets that other runs may have
// left, with numbers beyond this run's. --render passes no sheetsOf, as it has no index.
void CheckPicturePath(const std::string& path, const std::vector<std::filesystem::path>& kept,
                      const index::IndexSettings* sheetsOf) {
  const std::filesystem::path file = sys::PathFromUtf8(path);
  try {
    sys::CheckReplaceable(file);
  } catch (const sys::FileError& e) {
    throw CannotWrite(path, e.reason);
  }
  const auto mustNotReplace = [&](const std::filesystem::path& other) {
    return CannotWrite(path, "it is " + sys::DisplayPath(other, nullptr) + ", which the picture must not replace");
  };
  for (const std::filesystem::path& other : kept)
    if (sys::SameFile(file, other)) throw mustNotReplace(other);
  if (sheetsOf)
    if (const auto sheet = SheetFileAt(file, *sheetsOf)) throw mustNotReplace(*sheet);
  // Windows drops trailing dots and spaces: "a.jww." would be a.jww.
  const std::filesystem::path stored = sys::StoredPath(file);
  // Tested on the stored name, not the typed one, so the message also shows the name the file
  // would really get.
  if (IsJwwName(sys::Utf8Path(stored.filename())))
    throw CannotWrite(path, "the file would be named " + Shown(sys::Utf8Path(stored.filename())) +
                                ", a drawing's name; a picture takes a name such as index.svg");
  const std::filesystem::path folder = sys::FolderOrCurrent(file);
  if (const sys::EntryKind kind = sys::KindOf(folder); kind != sys::EntryKind::Folder)
    throw CannotWrite(path, (kind == sys::EntryKind::None ? "there is no folder " : "it is no folder: ") +
                                sys::DisplayPath(folder, nullptr));
  if (!sys::NameWithinLimits(file)) throw CannotWrite(path, "the name is too long for the file system");
}

namespace {

using DrawFunction = std::function<void(const std::function<void(std::string_view)>& write, render::SvgReport& report)>;

// The path is named as the fault for file errors, the drawing for a picture too large or for lack
// of memory. Other exceptions pass through unchanged to the caller.
void WriteSvg(const DrawFunction& draw, const std::string& drawing, const std::string& path, Host& host) {
  render::SvgReport report;
  // Like a drawing: the picture goes to a temporary file beside the target
  // and takes its place only when whole and on the disk.
  try {
    sys::ReplaceFileWith(sys::TheFileSystem(), sys::PathFromUtf8(path), {}, [&](sys::OutputFile& file) {
      draw([&](std::string_view piece) { file.Write(piece.data(), piece.size()); }, report);
    });
  } catch (const sys::FileError& e) {
    throw CannotWrite(path, e.reason);
  } catch (const render::PictureTooLarge& e) {
    // The drawing's own insertions make it so: "its" is the drawing's.
    throw std::runtime_error("cannot draw " + drawing + " in " + Shown(path) + ": " + e.what());
  } catch (const std::bad_alloc&) {
    throw std::runtime_error("cannot draw " + drawing + " in " + Shown(path) + ": not enough memory");
  }
  // Reached only when the picture is in place, so a failed write gives its error without this
  // warning.
  if (report.Skipped > 0)
    host.Err("zorvik-cli: warning: " + std::to_string(report.Skipped) +
             (report.Skipped == 1 ? " entity" : " entities") + " of " + drawing + " could not be drawn in " +
             Shown(path) + "\n");
}

}  // namespace

void WritePicture(const jww::Document& doc, const render::SvgOptions& options, const std::string& drawing,
                  const std::string& path, Host& host) {
  WriteSvg([&](const auto& write, render::SvgReport& report) { render::RenderSvg(doc, write, options, &report); },
           drawing, path, host);
}

void WriteIndexPicture(const index::IndexSettings& settings, const render::SvgOptions& options,
                       const std::string& drawing, const std::string& path, Host& host, const TakenDrawings* taken) {
  WriteSvg(
      [&](const auto& write, render::SvgReport& report) {
        // Each cell's drawing read once, exactly, and kept only as the
        // picture draws it; the picture is refused as soon as what it has
        // read could not fit, before the rest is read.
        std::size_t least = 0;
        // Summed while the cells are read, because the replay below does not count them; it is
        // handed over in the scene's report and ends in the warning of WriteSvg.
        std::size_t skipped = 0;
        const index::IndexLayout layout =
            index::LayOutIndex(settings, [&](const std::filesystem::path& file, const std::string& name) {
              // Without taken the iterator is a mere placeholder; the test of taken in the next
              // statement must come first, so that it is never compared.
              const auto found = taken ? taken->find(file) : TakenDrawings::const_iterator{};
              // A drawing read already is shared, not copied. Run.cpp fills taken with the same
              // Detail and Version as the read here; keep the two alike, or a cell's picture would
              // depend on where it came from.
              auto cell = taken && found != taken->end()
                              ? found->second
                              : std::make_shared<const index::CellDrawing>(
                                    index::ReadCellDrawing(file, name, {.Detail = 0, .Version = settings.Version}));
              // A running lower bound over the cells so far; a cell without a picture adds
              // nothing.
              if (cell->Picture) least += render::LeastSvgBytes(*cell->Picture);
              skipped += cell->Skipped;
              // Reaching the limit exactly is still allowed. The shift turns bytes into whole MiB
              // for the message: 67108864 >> 20 is 64.
              if (least > options.MaxBytes)
                throw render::PictureTooLarge("the picture would be larger than " +
                                              std::to_string(options.MaxBytes >> 20) + " MiB");
              return cell;
            });
        render::RenderSceneSvg(
            [&](render::SceneSink& sink, const render::Transform& frame) {
              // The frame comes from the renderer and has to be passed on, as the replay places
              // the layout through it. The cause is worded here in English for cells whose drawing
              // could not be read.
              index::ReplayOptions replay;
              replay.Frame = frame;
              replay.Cause = [](const index::NotEmbedded& drawing) { return CauseInEnglish(drawing.Cause); };
              index::ReplayIndex(layout, replay, sink);
              return render::SceneReport{0, skipped};
            },
            write, options, &report);
      },
      drawing, path, host);
}

}  // namespace zorvik::cli
