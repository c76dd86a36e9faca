// What goes into an index drawing: the default settings, and the cells with
// their labels and image references.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "index/IndexSettings.hpp"
#include "index/Paper.hpp"
#include "jww/Driver.hpp"

namespace zorvik::index {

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

// A sheet of width x height centred on the origin, as a drawing's sheet lies.
inline Area CentredSheet(double width, double height) { return {-width / 2, -height / 2, width, height}; }

// A cell of the grid as laid out for one drawing: its label (the file
// name), its image-insertion text, and the area the drawing's image takes:
// from the image reference's start point across the cell less its insets, up
// to the label above it or the cell's top inset.
struct Cell {
  std::string Drawing;  // Shift-JIS file name
  jww::Text Label;
  jww::Text Image;
  Area ImageArea;
  Area Bounds = {};  // the whole cell
};

// Lays the drawings out in the grid's cells on a paper of width x height,
// row by row from the top left, the labels in the document's text type
// labelType; drawings beyond the cells are left out. Raises
// std::invalid_argument for a grid without cells.
std::vector<Cell> LayOutCells(const jww::Document& doc, double width, double height, Grid grid, LabelPosition label,
                              TextTypeNumber labelType, const std::vector<std::string>& names);

// Every cell of a grid on a paper of width x height, with a
// drawing or not, row by row from the top left: the bounds LayOutCells gives.
std::vector<Area> GridCells(double width, double height, Grid grid);

// The cells as the document's entities: label and image-insertion text of
// each cell in turn, in place of any entities it held.
void PutCells(jww::Document& doc, const std::vector<Cell>& cells);

// The image width text of a cell of the given width: the width less the two
// insets, cut to four decimals, without trailing zeros ("144.5", "55.3999").
std::string ImageWidthText(double cellWidth);

}  // namespace zorvik::index
