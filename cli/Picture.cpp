#include "cli/Picture.hpp"

#include <functional>
#include <new>
#include <stdexcept>

#include "cli/Causes.hpp"
#include "cli/Drawings.hpp"
#include "cli/Options.hpp"
#include "index/IndexScene.hpp"
#include "sys/Files.hpp"

namespace zorvik::cli {

namespace {

std::runtime_error CannotWrite(const std::string& path, const std::string& reason) {
  return std::runtime_error("cannot write " + Shown(path) + ": " + reason);
}

}  // namespace

std::string SheetPicture(const std::string& path, std::size_t sheet) {
  if (sheet <= 1) return path;
  const std::size_t name = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  const std::size_t at = dot == std::string::npos || (name != std::string::npos && dot < name) ? path.size() : dot;
  return path.substr(0, at) + "-" + std::to_string(sheet) + path.substr(at);
}

void CheckPicturePath(const std::string& path, const std::vector<std::filesystem::path>& kept) {
  const std::filesystem::path file = sys::PathFromUtf8(path);
  try {
    sys::CheckReplaceable(file);
  } catch (const sys::FileError& e) {
    throw CannotWrite(path, e.reason);
  }
  for (const std::filesystem::path& other : kept)
    if (sys::SameFile(file, other))
      throw CannotWrite(path, "it is " + sys::DisplayPath(other, nullptr) + ", which the picture must not replace");
  // Windows drops trailing dots and spaces: "a.jww." would be a.jww.
  const std::filesystem::path stored = sys::StoredPath(file);
  if (IsJwwName(sys::Utf8Path(stored.filename())))
    throw CannotWrite(path, "the file would be named " + Shown(sys::Utf8Path(stored.filename())) +
                                ", a drawing's name; a picture takes a name such as index.svg");
  const std::filesystem::path folder = sys::FolderOrCurrent(file);
  if (const sys::EntryKind kind = sys::KindOf(folder); kind != sys::EntryKind::Folder)
    throw CannotWrite(path, (kind == sys::EntryKind::None ? "there is no folder " : "it is no folder: ") +
                                sys::DisplayPath(folder, nullptr));
}

namespace {

using DrawFunction = std::function<void(const std::function<void(std::string_view)>& write, render::SvgReport& report)>;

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
                       const std::string& drawing, const std::string& path, Host& host) {
  index::DrawingCache drawings;
  index::ReadIndexDrawings(settings, drawings);
  WriteSvg(
      [&](const auto& write, render::SvgReport& report) {
        render::RenderSceneSvg(
            [&](render::SceneSink& sink, const render::Transform& frame) {
              index::IndexSceneOptions scene;
              scene.Frame = frame;
              scene.Cause = [](const index::NotEmbedded& drawing) { return CauseInEnglish(drawing.Cause); };
              render::SceneReport made;
              index::DrawIndexScene(settings, drawings, scene, sink, &made);
              return made;
            },
            write, options, &report);
      },
      drawing, path, host);
}

}  // namespace zorvik::cli
