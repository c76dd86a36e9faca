// The SVG pictures zorvik-cli writes: the preview of the index drawing and
// the picture of any drawing (--preview, --render).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/Host.hpp"
#include "index/CellDrawing.hpp"
#include "index/IndexSettings.hpp"
#include "jww/Document.hpp"
#include "render/Svg.hpp"

namespace zorvik::cli {

// Writes the picture of doc at path (UTF-8, as given on the command line)
// through a temporary file beside it, replacing a file there; warns on the
// host's error stream of entities that could not be drawn. A picture that
// cannot be written or drawn (past the renderer's limits, out of memory), or
// a path that holds something other than a file, raises std::runtime_error
// naming it, and drawing, what is drawn, when the drawing is what is at
// fault; what was at path stays, and no temporary file is left.
void WritePicture(const jww::Document& doc, const render::SvgOptions& options, const std::string& drawing,
                  const std::string& path, Host& host);

// The picture of sheet k of an index: the path with "-k" before the
// extension of its file name ("index.svg": "index-2.svg"); sheet 1's is the
// path itself.
std::string SheetPicture(const std::string& path, std::size_t sheet);

// Writes the picture of the index drawing of settings as the window's
// preview shows it: every cell's drawing in it, embedded or not (see
// index/IndexScene.hpp); a cell whose drawing cannot be read shows its
// frame, its name and the cause. Raises as WritePicture does.
// taken: drawings read already as cells take them (by embedding), by path;
// the others are read here.
using TakenDrawings = std::map<std::filesystem::path, std::shared_ptr<const index::CellDrawing>>;
void WriteIndexPicture(const index::IndexSettings& settings, const render::SvgOptions& options,
                       const std::string& drawing, const std::string& path, Host& host,
                       const TakenDrawings* taken = nullptr);

// Raises the error WritePicture would when path holds something other than a
// file, its folder is not there or its name is too long for the file
// system, and refuses a path that would replace one of kept (the drawings,
// the index drawing, its backup), a sheet or backup of the index of
// sheetsOf (when given) of any run, or get a drawing's name, compared as the
// file system compares names, so that a run can refuse before it writes
// anything.
void CheckPicturePath(const std::string& path, const std::vector<std::filesystem::path>& kept,
                      const index::IndexSettings* sheetsOf = nullptr);

}  // namespace zorvik::cli
