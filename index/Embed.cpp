#include "index/Embed.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "index/BlockNesting.hpp"
#include "index/IndexBudget.hpp"
#include "index/PrintedSheet.hpp"
#include "jww/BlockWalk.hpp"
#include "jww/Driver.hpp"
#include "jww/Entities.hpp"
#include "jww/PaperCodes.hpp"
#include "jww/Reader.hpp"
#include "sys/Files.hpp"

namespace zorvik::index {
namespace {

// Moves the drawing's block definitions into the index under new numbers and
// points its insertions at them; a number the drawing does not define goes to
// 0, which the index never gives.
void TakeDefinitions(jww::Document& src, const jww::BlockWalk& walk, jww::Document& index, std::int32_t& nextNumber) {
  const std::int32_t first = nextNumber;
  const std::size_t defs = jww::DefinitionsOf(src);
  const auto renumber = [&](std::vector<jww::BlockInsert>& inserts) {
    for (jww::BlockInsert& insert : inserts) {
      const auto def = walk.Find(insert.BlockNumber);
      insert.BlockNumber = def ? first + static_cast<std::int32_t>(*def) : 0;
    }
  };
  renumber(src.Blocks);
  for (std::size_t j = 0; j < defs; ++j) renumber(src.BlockDefs[j].Blocks);
  for (std::size_t j = 0; j < defs; ++j) {
    jww::BlockDefinition& def = src.BlockDefs[j];
    def.Number = nextNumber++;
    index.BlockDefs.push_back(std::move(def));
  }
}

}  // namespace

Area SheetArea(std::int32_t paperCode) {
  const jww::SheetSize size = jww::SheetOfPaperCode(paperCode);
  return CentredSheet(size.Width, size.Height);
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

std::optional<NotEmbedded> ReadPrintedSheet(const std::filesystem::path& path, jww::Document& doc,
                                            std::size_t& notFinite, std::unique_ptr<jww::BlockWalk>& walk) {
  try {
    jww::ReadJwwFile(path, doc);
  } catch (const jww::JwwReadError& e) {
    return NotEmbedded{.Cause = ReaderRefused{e.Refusal(), e.what()}};
  } catch (const jww::DrawingFileRefused& e) {
    return NotEmbedded{.Cause = ReaderRefused{e.Refusal(), e.what()}};
  } catch (const sys::FileError& e) {
    return NotEmbedded{.Cause = CannotReadFile{e}};
  } catch (const std::exception& e) {
    return NotEmbedded{.Cause = ReadFailed{e.what()}};
  }
  notFinite = LeaveOutUnprinted(doc);
  walk = std::make_unique<jww::BlockWalk>(doc);
  if (auto problem = BlockNestingProblem(doc, *walk)) return NotEmbedded{.Cause = std::move(*problem)};
  // Coordinates are sheet millimetres whatever the layer groups' scales
  // (a 1:100 drawing of Jw_cad's keeps its 5 m lines 50 apart), so the
  // sheet is the paper itself.
  notFinite += CutToSheet(doc, SheetArea(doc.Header.PaperSize), *walk);
  return std::nullopt;
}

Embedded EmbedDrawings(jww::Document& index, const std::vector<Cell>& cells, const std::filesystem::path& folder,
                       const EmbedHooks& hooks, std::int32_t version, std::uint64_t maxBytes) {
  const std::size_t drawings = cells.size();
  Embedded embedded;
  std::int32_t nextNumber = 1;
  std::vector<jww::EntityRef> entities;
  std::vector<jww::Text> texts;
  IndexBudget budget(drawings, kMaxExpandedEntities, maxBytes);
  for (std::size_t k = 0; k < drawings; ++k) {
    if (hooks.Progress) hooks.Progress(k + 1, drawings);
    const Cell& cell = cells[k];
    const std::string& name = cell.Drawing;
    entities.push_back({jww::entText, static_cast<std::int32_t>(texts.size())});
    texts.push_back(cell.Label);

    // The cell keeps its image reference when the drawing cannot be read,
    // its block definitions would be a hazard to the index's readers, or it
    // would take the index past a limit.
    const auto fallBack = [&](NotEmbeddedCause why) {
      embedded.KeptReference.push_back({name, std::move(why)});
      if (hooks.Failed) hooks.Failed(embedded.KeptReference.back());
      entities.push_back({jww::entText, static_cast<std::int32_t>(texts.size())});
      texts.push_back(cell.Image);
    };
    jww::Document src;
    std::size_t notFinite = 0;
    std::unique_ptr<jww::BlockWalk> taken;
    if (auto why = ReadPrintedSheet(folder / sys::NativePath(name), src, notFinite, taken)) {
      fallBack(std::move(why->Cause));
      continue;
    }
    const Area sheet = SheetArea(src.Header.PaperSize);

    const jww::BlockWalk& walk = *taken;
    if (hooks.Taken) hooks.Taken(folder / sys::NativePath(name), name, src, walk, notFinite);
    const std::int32_t dataVersion = std::max(index.Header.DataVersion, src.Header.DataVersion);
    if (auto refused = budget.Take(CostInIndex(src, walk, name, version, dataVersion))) {
      fallBack(std::move(*refused));
      continue;
    }
    if (notFinite) embedded.Partly.push_back({name, notFinite});

    jww::BlockInsert insert = FitSheet(sheet, cell.ImageArea);
    // Dimensions of newer drawings are expanded when the index is written in
    // an older version, as for the drawing itself.
    index.Header.DataVersion = dataVersion;
    TakeDefinitions(src, walk, index, nextNumber);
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
  return embedded;
}

}  // namespace zorvik::index
