// What goes into an index drawing: the paper, the default settings, and the
// cells with their labels and image references.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jww/Driver.hpp"

namespace zorvik::index {

// Paper width and height in millimetres and the JWW paper code.
struct Paper {
  double Width = 0;
  double Height = 0;
  std::int32_t Code = 0;
};

// The 26 papers of the paper list, "A0横" to "B6縦"; any other index (none
// chosen, or past the end) gives 841 x 594 with code 1.
Paper PaperForIndex(std::int32_t index);

// The five default steps, in the order the generation command runs them.
// The colour scheme is the item of the background choice: 1 black, 2 dark
// green, anything else white.
void SetDefaultLayers(jww::Document& doc);
void SetDefaultColors(jww::Document& doc, std::int32_t scheme);
void SetDefaultLineTypes(jww::Document& doc);
void SetDefaultTextTypes(jww::Document& doc);
void SetDefaultHeaderValues(jww::Document& doc);

// An area of the index sheet, in millimetres.
struct Area {
  double Left = 0, Bottom = 0, Width = 0, Height = 0;
};

// Lays the drawings out in columns x rows cells on a paper of width x height,
// two texts per drawing (label and image reference); sets Header.EntityCount,
// EntityList, Texts and TextTypes[0]. labelPosition 0 puts the
// label at the top of its cell, anything else at the bottom; textType is the
// TextTypes entry of the labels. Drawings beyond the cells are left out.
// Returns the area each laid-out drawing's image takes, in cell order: from
// the image reference's start point across the cell less its insets, up to
// the label above it or the cell's top inset.
std::vector<Area> LayOutCells(jww::Document& doc, double width, double height, std::int32_t columns,
                              std::int32_t rows, std::int32_t labelPosition, std::int32_t textType,
                              const std::vector<std::string>& names);

// The image width text of a cell of the given width: the width less the two
// insets, cut to four decimals, without trailing zeros ("144.5", "55.3999").
std::string ImageWidthText(double cellWidth);

}  // namespace zorvik::index
