#include "index/CellDrawing.hpp"

#include <algorithm>
#include <array>

#include "index/IndexDrawing.hpp"
#include "jww/Entities.hpp"
#include "render/Scene.hpp"

namespace zorvik::index {
namespace {

// The scale of the layer group that holds most of the drawing's entities
// (the first such group on a tie); 1 when it holds none.
double ScaleOfMost(const jww::Document& doc) {
  std::array<std::size_t, jww::kLayerGroupCount> counts{};
  for (std::size_t i = 0; i < jww::EntitiesOf(doc); ++i)
    jww::VisitEntity(doc, doc.EntityList[i], [&](const auto& record) {
      if (record.Attr.LayerGroup < counts.size()) ++counts[record.Attr.LayerGroup];
    });
  const auto most = std::max_element(counts.begin(), counts.end());
  const auto group = static_cast<std::size_t>(most - counts.begin());
  if (*most == 0 || group >= doc.LayerGroups.size() || !(doc.LayerGroups[group].Scale > 0)) return 1;
  return doc.LayerGroups[group].Scale;
}

// An index drawing before a drawing is taken into it: its pen tables (the
// same in every colour scheme but for the colours, which the picture keeps
// as pen numbers) and its data version.
const jww::Document& IndexTables() {
  static const jww::Document tables = [] {
    jww::Document doc;
    SetUpIndexDocument({}, doc);
    return doc;
  }();
  return tables;
}

}  // namespace

CellDrawing MakeCellDrawing(const jww::Document& printed, const jww::BlockWalk& walk, std::size_t notFinite,
                            const std::string& name, const CellReading& reading) {
  CellDrawing cell;
  cell.Reading = reading;
  cell.NotFinite = notFinite;
  cell.Scale = ScaleOfMost(printed);
  cell.PaperCode = printed.Header.PaperSize;
  cell.Sheet = SheetArea(cell.PaperCode);
  cell.Cost = CostInIndex(printed, walk, name, reading.Version,
                          std::max(IndexTables().Header.DataVersion, printed.Header.DataVersion));
  const double longer = std::max(cell.Sheet.Width, cell.Sheet.Height);
  auto picture = std::make_shared<render::DisplayList>(reading.Detail > 0 ? longer / reading.Detail : 0);
  render::SceneOptions scene;
  scene.PenTables = &IndexTables();
  scene.PaletteColors = true;
  // The definitions are known to be safe (ReadPrintedSheet), so the count
  // is exact: an insertion of the scene never stops it.
  scene.MaxBlockEntities = static_cast<std::size_t>(
      render::BlockEntities(printed, walk).value_or(jww::kMaxExpandedEntities + 1));
  cell.Skipped = render::DrawEntities(printed, walk, scene, *picture).Skipped;
  picture->Seal();
  cell.Picture = std::move(picture);
  return cell;
}

CellDrawing ReadCellDrawing(const std::filesystem::path& path, const std::string& name, const CellReading& reading) {
  jww::Document doc;
  std::size_t notFinite = 0;
  std::unique_ptr<jww::BlockWalk> walk;
  if (auto why = ReadPrintedSheet(path, doc, notFinite, walk)) {
    why->Drawing = name;
    CellDrawing cell;
    cell.Reading = reading;
    cell.Problem = std::move(why);
    return cell;
  }
  return MakeCellDrawing(doc, *walk, notFinite, name, reading);
}

}  // namespace zorvik::index
