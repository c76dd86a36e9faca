#include "index/Embed.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "index/BlockNesting.hpp"
#include "index/PrintedSheet.hpp"
#include "jww/PaperCodes.hpp"
#include "jww/Reader.hpp"
#include "sys/Files.hpp"

namespace zorvik::index {
namespace {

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

Area SheetArea(std::int32_t paperCode) {
  const jww::SheetSize size = jww::SheetOfPaperCode(paperCode);
  return {-size.Width / 2, -size.Height / 2, size.Width, size.Height};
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

std::vector<NotEmbedded> EmbedDrawings(jww::Document& index, const std::vector<Cell>& cells,
                                       const std::filesystem::path& folder, const EmbedHooks& hooks) {
  const std::size_t drawings = cells.size();
  std::vector<NotEmbedded> fellBack;
  std::int32_t nextNumber = 1;
  std::vector<jww::EntityRef> entities;
  std::vector<jww::Text> texts;
  for (std::size_t k = 0; k < drawings; ++k) {
    if (hooks.Progress) hooks.Progress(k + 1, drawings);
    const Cell& cell = cells[k];
    const std::string& name = cell.Drawing;
    entities.push_back({jww::entText, static_cast<std::int32_t>(texts.size())});
    texts.push_back(cell.Label);

    // The cell keeps its image reference when the drawing cannot be read or
    // its block definitions would be a hazard to the index's readers.
    const auto fallBack = [&](std::string cause, std::optional<NestingProblem> nesting) {
      fellBack.push_back({name, std::move(cause), std::move(nesting)});
      if (hooks.Failed) hooks.Failed(fellBack.back());
      entities.push_back({jww::entText, static_cast<std::int32_t>(texts.size())});
      texts.push_back(cell.Image);
    };
    jww::Document src;
    try {
      jww::ReadJwwFile(folder / sys::NativePath(name), src);
    } catch (const std::exception& e) {
      fallBack(e.what(), std::nullopt);
      continue;
    }
    LeaveOutUnprinted(src);
    if (auto problem = BlockNestingProblem(src)) {
      std::string cause = problem->Describe();
      fallBack(std::move(cause), std::move(problem));
      continue;
    }

    // Coordinates are sheet millimetres whatever the layer groups' scales
    // (a 1:100 drawing of Jw_cad's keeps its 5 m lines 50 apart), so the
    // sheet is the paper itself.
    const Area sheet = SheetArea(src.Header.PaperSize);
    CutToSheet(src, sheet);
    jww::BlockInsert insert = FitSheet(sheet, cell.ImageArea);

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

}  // namespace zorvik::index
