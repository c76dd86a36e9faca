// The SVG pictures zorvik-cli writes: the preview of the index drawing and
// the picture of any drawing (--preview, --render).
#pragma once

#include <string>

#include "cli/Host.hpp"
#include "jww/Document.hpp"
#include "render/Svg.hpp"

namespace zorvik::cli {

// Writes the picture of doc at path (UTF-8, as given on the command line),
// replacing a file there; warns on the host's error stream of entities that
// could not be drawn. A file that cannot be written raises std::runtime_error
// naming it, and nothing is left at path.
void WritePicture(const jww::Document& doc, const render::SvgOptions& options, const std::string& path, Host& host);

}  // namespace zorvik::cli
