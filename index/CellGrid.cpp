// The cells of the index drawing: one cell per drawing, row by row from the
// top left, each with a label (the file name) and an image reference
// ("^@BM" + file name + "," + width) that shows the drawing in the cell.
//
// Every formula is evaluated in extended precision (64-bit significand) and
// rounded to a double only where its value is stored: a cell size, the
// cursor, a field of a text. The image width and the last bit of some
// coordinates depend on it: five columns on A4 give 55.3999, where double
// arithmetic would give 55.4. The cursor moves by adding and subtracting the
// stored cell sizes, never by multiplying a column or row number.
//
// The x87 unit computes long double with a 64-bit significand only while its
// control word says so, and a library loaded into the process (the file
// dialog loads shell extensions) may have lowered it to 53 bits: the public
// functions set it for their own computation and put it back after.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "index/Generation.hpp"
#include "jww/ImageText.hpp"
#include "text/ShiftJisText.hpp"

namespace zorvik::index {
namespace {

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the cell grid needs an extended type with a 64-bit significand");

constexpr Extended X(double value) { return static_cast<Extended>(value); }

#if defined(__i386__) || defined(__x86_64__)
// Precision control (bits 8 and 9 of the control word) at 64 bits while it
// lives. The computation runs in a function that is not inlined, so that none
// of it is moved before the control word is set.
class ExtendedPrecision {
 public:
  ExtendedPrecision() {
    __asm__ volatile("fnstcw %0" : "=m"(saved_));
    const std::uint16_t extended = static_cast<std::uint16_t>(saved_ | 0x0300);
    __asm__ volatile("fldcw %0" : : "m"(extended));
  }
  ~ExtendedPrecision() { __asm__ volatile("fldcw %0" : : "m"(saved_)); }
  ExtendedPrecision(const ExtendedPrecision&) = delete;
  ExtendedPrecision& operator=(const ExtendedPrecision&) = delete;

 private:
  std::uint16_t saved_ = 0;
};
#else
struct ExtendedPrecision {};
#endif

// From the cell's left edge to the start of both texts; the image is the cell
// width less two of these.
constexpr Extended kHorizontalInset = 2.0L;
// From the top edge to the top of a label above, and from the bottom edge to
// the base line of the lower text.
constexpr Extended kVerticalInset = 2.0L;
// Between the top of a label below and the base line of the image reference.
constexpr Extended kGap = 2.0L;

// The image width is written with at most four decimals.
constexpr std::int64_t kWidthScale = 10000;


constexpr std::uint8_t kTextPenStyle = 1;
constexpr std::uint16_t kImageColor = 1;

std::uint16_t ColorNumber(std::int32_t color) {
  if (color < 0 || color > std::numeric_limits<std::uint16_t>::max())
    throw std::out_of_range("text colour " + std::to_string(color) + " out of range");
  return static_cast<std::uint16_t>(color);
}

// Base line end of a text: half a size step per byte of its Shift-JIS text.
double EndXOf(const jww::Text& text) {
  const Extended bytes = static_cast<Extended>(text.Text.size());
  return static_cast<double>(bytes * 0.5L * X(text.SizeX) + X(text.StartX));
}

}  // namespace

namespace {

[[gnu::noinline]] std::string ImageWidthTextExtended(double cellWidth) {
  const Extended scaled = (X(cellWidth) - 2.0L * kHorizontalInset) * static_cast<Extended>(kWidthScale);
  if (!(std::fabs(scaled) < 1e18L)) throw std::out_of_range("image width out of range");
  const std::int64_t q = static_cast<std::int64_t>(scaled);  // toward zero
  const std::uint64_t magnitude = q < 0 ? static_cast<std::uint64_t>(-q) : static_cast<std::uint64_t>(q);
  std::string text = q < 0 ? "-" : "";
  text += std::to_string(magnitude / kWidthScale);
  std::uint64_t fraction = magnitude % kWidthScale;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    digits.insert(0, 4 - digits.size(), '0');
    digits.erase(digits.find_last_not_of('0') + 1);
    text += '.';
    text += digits;
  }
  return text;
}

// The area an image of the cell takes: from the image reference's start point
// across the cell less its insets, up to the label above or the cell's top
// inset. A cell too low for its label and the image gives the image the
// cell less its insets, and a cell lower than its insets the whole cell.
Area ImageAreaOf(const jww::Text& reference, double cellTop, double cellWidth, double cellHeight,
                 double labelHeight, bool labelAbove) {
  const Extended bottom = X(cellTop) - X(cellHeight);
  Area area;
  area.Left = reference.StartX;
  area.Bottom = reference.StartY;
  area.Width = static_cast<double>(X(cellWidth) - 2.0L * kHorizontalInset);
  const Extended top = labelAbove ? ((X(cellTop) - kVerticalInset) - X(labelHeight)) - kGap : X(cellTop) - kVerticalInset;
  area.Height = static_cast<double>(top - X(area.Bottom));
  if (area.Height <= 0) {
    area.Bottom = static_cast<double>(bottom + kVerticalInset);
    area.Height = static_cast<double>(X(cellHeight) - 2.0L * kVerticalInset);
  }
  if (area.Height <= 0) {
    area.Bottom = static_cast<double>(bottom);
    area.Height = cellHeight;
  }
  return area;
}

// The cells' corners, row by row from the top left: the cursor starts at the
// sheet's top left corner and moves by adding and subtracting the stored
// cell sizes.
struct GridCursor {
  GridCursor(double width, double height, std::int32_t columns, std::int32_t rows)
      : CellWidth(static_cast<double>(X(width) / static_cast<Extended>(columns))),
        CellHeight(static_cast<double>(X(height) / static_cast<Extended>(rows))),
        LeftEdge(static_cast<double>(-X(width) / 2.0L)),
        TopEdge(static_cast<double>(X(height) / 2.0L)),
        Columns(columns) {}
  // From one cell's top left corner (x, y) to the next's.
  void Next(double& x, double& y) const {
    x = static_cast<double>(X(x) + X(CellWidth));
    if (++column_ >= Columns) {
      x = LeftEdge;
      y = static_cast<double>(X(y) - X(CellHeight));
      column_ = 0;
    }
  }
  Area Bounds(double x, double y) const {
    return {x, static_cast<double>(X(y) - X(CellHeight)), CellWidth, CellHeight};
  }
  const double CellWidth, CellHeight, LeftEdge, TopEdge;
  const std::int32_t Columns;

 private:
  mutable std::int32_t column_ = 0;
};

// The label or image-insertion text of a cell, without its position.
jww::Text CellText(std::uint16_t color) {
  jww::Text text;
  text.Attr = jww::Attributes{};
  text.Attr.PenStyle = kTextPenStyle;
  text.Attr.PenColor = color;
  text.Angle = 0.0;
  text.FontName = text::Sjis<"ＭＳ ゴシック">();
  return text;
}

[[gnu::noinline]] std::vector<Cell> LayOutCellsExtended(const jww::Document& doc, double width, double height,
                                                        Grid grid, LabelPosition position, TextTypeNumber labelType,
                                                        const std::vector<std::string>& names) {
  const std::int32_t columns = grid.Columns, rows = grid.Rows;
  if (!grid.HasCells())
    throw std::invalid_argument("a grid of " + std::to_string(columns) + " x " + std::to_string(rows) +
                                " cells has no cell");
  const std::uint64_t cellCount = grid.Cells();
  const std::uint64_t drawings = std::min<std::uint64_t>(names.size(), cellCount);
  if (drawings > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max() / 2))
    throw std::out_of_range("too many drawings for one index drawing");

  const jww::TextType& label = doc.TextTypes.at(labelType.Entry());
  const std::uint16_t labelColor = ColorNumber(label.Color);
  const bool labelAbove = position == LabelPosition::Above;

  const GridCursor cursor(width, height, columns, rows);
  const double cellWidth = cursor.CellWidth, cellHeight = cursor.CellHeight;
  const std::string widthText = ImageWidthTextExtended(cellWidth);
  std::vector<Cell> cells;
  cells.reserve(static_cast<std::size_t>(drawings));

  double x = cursor.LeftEdge;
  double y = cursor.TopEdge;
  for (std::size_t k = 0; k < drawings; ++k, cursor.Next(x, y)) {
    Cell& cell = cells.emplace_back();
    cell.Drawing = names[k];
    cell.Bounds = cursor.Bounds(x, y);
    const double startX = static_cast<double>(X(x) + kHorizontalInset);

    jww::Text& text = cell.Label = CellText(labelColor);
    text.TextType = labelType.Number();
    text.SizeX = label.Width;
    text.SizeY = label.Height;
    text.Spacing = label.Spacing;
    text.Text = cell.Drawing;
    text.StartY = labelAbove ? static_cast<double>((X(y) - kVerticalInset) - X(text.SizeY))
                             : static_cast<double>((X(y) - X(cellHeight)) + kVerticalInset);
    text.EndY = text.StartY;
    text.StartX = startX;
    text.EndX = EndXOf(text);

    jww::Text& image = cell.Image = CellText(kImageColor);
    image.TextType = 0;
    image.SizeX = 2.0;
    image.SizeY = 2.0;
    image.Spacing = 0.0;
    image.Text = jww::MakeImageText(cell.Drawing, widthText);
    image.StartY = labelAbove
                       ? static_cast<double>((X(y) - X(cellHeight)) + kVerticalInset)
                       : static_cast<double>((((X(y) - X(cellHeight)) + kVerticalInset) + X(label.Height)) + kGap);
    image.EndY = image.StartY;
    image.StartX = startX;
    image.EndX = EndXOf(image);

    cell.ImageArea = ImageAreaOf(image, y, cellWidth, cellHeight, label.Height, labelAbove);
  }
  return cells;
}

[[gnu::noinline]] std::vector<Area> GridCellsExtended(double width, double height, std::int32_t columns,
                                                      std::int32_t rows) {
  const GridCursor grid(width, height, columns, rows);
  std::vector<Area> cells;
  double x = grid.LeftEdge, y = grid.TopEdge;
  for (std::int64_t k = 0; k < std::int64_t{columns} * rows; ++k, grid.Next(x, y)) cells.push_back(grid.Bounds(x, y));
  return cells;
}

}  // namespace

std::string ImageWidthText(double cellWidth) {
  const ExtendedPrecision precision;
  return ImageWidthTextExtended(cellWidth);
}

std::vector<Cell> LayOutCells(const jww::Document& doc, double width, double height, Grid grid, LabelPosition label,
                              TextTypeNumber labelType, const std::vector<std::string>& names) {
  const ExtendedPrecision precision;
  return LayOutCellsExtended(doc, width, height, grid, label, labelType, names);
}

std::vector<Area> GridCells(double width, double height, Grid grid) {
  if (!grid.HasCells()) return {};
  const ExtendedPrecision precision;
  return GridCellsExtended(width, height, grid.Columns, grid.Rows);
}

void PutCells(jww::Document& doc, const std::vector<Cell>& cells) {
  doc.EntityList.clear();
  doc.Texts.clear();
  for (const Cell& cell : cells) {
    for (const jww::Text* text : {&cell.Label, &cell.Image}) {
      doc.EntityList.push_back({jww::entText, static_cast<std::int32_t>(doc.Texts.size())});
      doc.Texts.push_back(*text);
    }
  }
  doc.Header.EntityCount = static_cast<std::int32_t>(doc.EntityList.size());
}

}  // namespace zorvik::index
