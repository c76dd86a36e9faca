#include "cli/Embed.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <map>

#include "jww/Reader.hpp"
#include "sys/Files.hpp"
#include "text/Encoding.hpp"

namespace zorvik::cli {
namespace {

// The insets of the image reference: from the cell's sides and bottom, from
// the cell's top to its label, and between the label and the image.
constexpr double kInset = 2.0;
constexpr double kGap = 2.0;

// Landscape sheets by paper code.
constexpr std::array<std::array<double, 2>, 15> kSheets = {{
    {1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210},  // A0-A4
    {0, 0}, {0, 0}, {0, 0},                                       // no sheet
    {1682, 1189}, {2378, 1682}, {3364, 2378}, {4756, 3364},       // 2A-5A
    {10000, 7073}, {50000, 35366}, {100000, 70732},               // 10 m, 50 m, 100 m
}};

// Moves the drawing's block definitions into the index under new numbers and
// points its insertions at them; a number the drawing does not define goes to
// 0, which the index never gives.
void TakeDefinitions(jww::Document& src, jww::Document& index, std::int32_t& nextNumber) {
  std::map<std::int32_t, std::int32_t> numbers;
  for (std::int32_t j = 0; j < src.Header.BlockDefCount; ++j) {
    numbers.try_emplace(src.BlockDefs[static_cast<std::size_t>(j)].Number, nextNumber);
    ++nextNumber;
  }
  const auto renumber = [&](std::vector<jww::BlockInsert>& inserts) {
    for (jww::BlockInsert& insert : inserts) {
      const auto found = numbers.find(insert.BlockNumber);
      insert.BlockNumber = found == numbers.end() ? 0 : found->second;
    }
  };
  renumber(src.Blocks);
  std::int32_t number = nextNumber - src.Header.BlockDefCount;
  for (std::int32_t j = 0; j < src.Header.BlockDefCount; ++j) {
    jww::BlockDefinition& def = src.BlockDefs[static_cast<std::size_t>(j)];
    def.Number = number++;
    renumber(def.Blocks);
    index.BlockDefs.push_back(std::move(def));
  }
}

}  // namespace

Area SheetOfPaperCode(std::int32_t code) {
  std::array<double, 2> size = {297, 210};
  if (code >= 0 && static_cast<std::size_t>(code) < kSheets.size() && kSheets[static_cast<std::size_t>(code)][0] > 0)
    size = kSheets[static_cast<std::size_t>(code)];
  return {-size[0] / 2, -size[1] / 2, size[0], size[1]};
}

Area ImageArea(const EmbedLayout& layout, std::size_t cell) {
  const double cellWidth = layout.PaperWidth / layout.Columns;
  const double cellHeight = layout.PaperHeight / layout.Rows;
  const auto column = static_cast<double>(cell % static_cast<std::size_t>(layout.Columns));
  const auto row = static_cast<double>(cell / static_cast<std::size_t>(layout.Columns));
  const double left = -layout.PaperWidth / 2 + column * cellWidth;
  const double bottom = layout.PaperHeight / 2 - (row + 1) * cellHeight;

  Area area{left + kInset, bottom + kInset, cellWidth - 2 * kInset, 0};
  const double label = kInset + layout.LabelHeight + kGap;
  if (!layout.LabelAbove) area.Bottom += layout.LabelHeight + kGap;
  area.Height = cellHeight - kInset - label;
  // A cell too low for its label and the image: the image takes the cell.
  if (area.Height <= 0) {
    area.Bottom = bottom + kInset;
    area.Height = cellHeight - 2 * kInset;
  }
  if (area.Height <= 0) area.Bottom = bottom, area.Height = cellHeight;
  return area;
}

jww::BlockInsert FitSheet(const Area& sheet, const Area& area) {
  jww::BlockInsert insert;
  insert.Attr.PenStyle = 1;
  insert.Attr.PenColor = 1;
  const double scale = std::min(area.Width / sheet.Width, area.Height / sheet.Height);
  insert.ScaleX = insert.ScaleY = scale;
  // The sheet's centre goes to the area's centre.
  insert.X = area.Left + area.Width / 2 - (sheet.Left + sheet.Width / 2) * scale;
  insert.Y = area.Bottom + area.Height / 2 - (sheet.Bottom + sheet.Height / 2) * scale;
  return insert;
}

std::size_t EmbedDrawings(jww::Document& index, const EmbedLayout& layout, const std::filesystem::path& folder,
                          const std::vector<std::string>& names, const EmbedHooks& hooks) {
  // The grid laid out a label and an image reference per drawing, in turn.
  const std::size_t drawings = static_cast<std::size_t>(index.Header.EntityCount) / 2;
  std::size_t fellBack = 0;
  std::int32_t nextNumber = 1;
  std::vector<jww::EntityRef> entities;
  std::vector<jww::Text> texts;
  for (std::size_t k = 0; k < drawings; ++k) {
    if (hooks.Progress) hooks.Progress(k + 1, drawings);
    const std::string& name = names.at(k);
    entities.push_back({jww::entText, static_cast<std::int32_t>(texts.size())});
    texts.push_back(std::move(index.Texts.at(2 * k)));

    jww::Document src;
    try {
      jww::ReadJwwFile(folder / sys::NativePath(name), src);
    } catch (const std::exception& e) {
      if (hooks.Warn)
        hooks.Warn("cannot embed " + text::SjisToUtf8(name) + " (" + e.what() + "); its cell keeps the image reference");
      ++fellBack;
      entities.push_back({jww::entText, static_cast<std::int32_t>(texts.size())});
      texts.push_back(std::move(index.Texts.at(2 * k + 1)));
      continue;
    }

    // Coordinates are sheet millimetres whatever the layer groups' scales
    // (a 1:100 drawing of Jw_cad's keeps its 5 m lines 50 apart), so the
    // sheet is the paper itself.
    jww::BlockInsert insert = FitSheet(SheetOfPaperCode(src.Header.PaperSize), ImageArea(layout, k));

    // Dimensions of newer drawings are expanded when the index is written in
    // an older version, as for the drawing itself.
    index.Header.DataVersion = std::max(index.Header.DataVersion, src.Header.DataVersion);
    TakeDefinitions(src, index, nextNumber);
    jww::BlockDefinition& def = index.BlockDefs.emplace_back();
    static_cast<jww::EntityArrays&>(def) = std::move(static_cast<jww::EntityArrays&>(src));
    def.EntityCount = src.Header.EntityCount;
    def.Attr.PenStyle = 1;
    def.Attr.PenColor = 1;
    def.Number = nextNumber++;
    def.Referenced = 1;
    def.Name = name;
    insert.BlockNumber = def.Number;

    index.Blocks.push_back(insert);
    entities.push_back({jww::entBlock, static_cast<std::int32_t>(index.Blocks.size() - 1)});
  }
  index.EntityList = std::move(entities);
  index.Texts = std::move(texts);
  index.Header.EntityCount = static_cast<std::int32_t>(index.EntityList.size());
  index.Header.BlockDefCount = static_cast<std::int32_t>(index.BlockDefs.size());
  return fellBack;
}

}  // namespace zorvik::cli
