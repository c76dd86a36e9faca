// What the generation command puts into an index drawing: the paper, the
// default settings, the cells with their labels and image references, and
// the format version chosen in the window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jww/Driver.hpp"

namespace zorvik::app {

// Paper width and height in millimetres and the JWW paper code.
struct Paper {
  double Width = 0;
  double Height = 0;
  std::int32_t Code = 0;
};

// The 26 papers of the paper list, "A0横" to "B6縦"; any other index (none
// chosen, or past the end) gives 841 x 594 with code 1.
Paper PaperForIndex(std::int32_t index);

// The JWW paper code of a sheet of height H: the smallest standard sheet
// whose height is at least H (4 for A4 and below, 14 beyond the largest).
std::int32_t PaperCodeForHeight(double height);

// Format version for the index of the version list: 0 "2.20" ... 8 "7.00";
// any other index gives 700.
std::int32_t VersionForIndex(std::int32_t index);

// The five default steps, in the order the generation command runs them.
// The colour scheme is the item of the background choice: 1 black, 2 dark
// green, anything else white.
void SetDefaultLayers(jww::Document& doc);
void SetDefaultColors(jww::Document& doc, std::int32_t scheme);
void SetDefaultLineTypes(jww::Document& doc);
void SetDefaultTextTypes(jww::Document& doc);
void SetDefaultHeaderValues(jww::Document& doc);

// Lays the drawings out in columns x rows cells on a paper of width x height,
// two texts per drawing (label and image reference); sets Header.EntityCount,
// EntityList, Texts and TextTypes[0]. labelPosition 0 puts the label at the
// top of its cell, anything else at the bottom; textType is the TextTypes
// entry of the labels.
void LayOutCells(jww::Document& doc, double width, double height, std::int32_t columns, std::int32_t rows,
                 std::int32_t labelPosition, std::int32_t textType, const std::vector<std::string>& names);

// The image width text of a cell of the given width: the width less the two
// insets, cut to four decimals, without trailing zeros ("144.5", "55.3999").
std::string ImageWidthText(double cellWidth);

}  // namespace zorvik::app
