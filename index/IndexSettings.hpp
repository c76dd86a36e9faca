// The choices of one index drawing, as the window's controls or the command
// line's options hold them when the user asks for it. A plain value: each
// front end makes one for one command, and nothing keeps it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "jww/Document.hpp"

namespace zorvik::index {

enum class LabelPosition { Above, Below };

// The colours of the index drawing's pens and background.
enum class Background { White, Black, DarkGreen };

struct IndexSettings {
  std::string Name = "INDEX";         // Shift-JIS, without ".JWW"
  std::filesystem::path Folder;       // of the drawings and of the index drawing
  std::vector<std::string> Drawings;  // Shift-JIS file names in cell order
  // Position in the paper list, "A0横" (0) to "B6縦" (25); any other gives A1
  // landscape (see PaperForIndex).
  std::int32_t Paper = 0;
  std::int32_t Columns = 1;  // 1 to 20
  std::int32_t Rows = 1;     // 1 to 20
  LabelPosition Label = LabelPosition::Above;
  std::int32_t TextType = 1;  // of the labels, 1 to 10
  std::int32_t Version = jww::kVersion700;
  Background Scheme = Background::White;
  bool Embed = false;  // the drawings themselves in the cells, not image references
};

}  // namespace zorvik::index
