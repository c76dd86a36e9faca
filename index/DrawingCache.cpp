/*
 * Turns a drawing file into a PrintedDrawing and remembers it by path, together with the size and
 * write time the file had. Find only compares stamps, Read parses the file when they differ, and
 * KeepOnly drops entries. A failed reading is remembered like a good one, so it is not repeated
 * until the stamp changes.
 */
#include "index/DrawingCache.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <system_error>

#include "jww/Entities.hpp"
#include "render/Scene.hpp"
#include "sys/Files.hpp"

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
  // Written as not greater than zero so that a NaN scale also gives 1.
  if (*most == 0 || group >= doc.LayerGroups.size() || !(doc.LayerGroups[group].Scale > 0)) return 1;
  return doc.LayerGroups[group].Scale;
}

}  // namespace

PrintedDrawing ReadPrintedDrawing(const std::filesystem::path& path, const std::string& name) {
  PrintedDrawing drawing;
  auto doc = std::make_unique<jww::Document>();
  std::size_t notFinite = 0;
  std::unique_ptr<jww::BlockWalk> walk;
  // On failure Document and Walk stay null and the other fields keep their defaults.
  if (auto why = ReadPrintedSheet(path, *doc, notFinite, walk)) {
    why->Drawing = name;
    drawing.Problem = std::move(why);
    return drawing;
  }
  drawing.Scale = ScaleOfMost(*doc);
  drawing.PaperCode = doc->Header.PaperSize;
  drawing.Sheet = SheetArea(drawing.PaperCode);
  drawing.Walk = std::move(walk);
  // Known exactly once the nesting is safe.
  drawing.BlockEntities = render::BlockEntities(*doc, *drawing.Walk).value_or(kMaxExpandedEntities + 1);
  // Done last, since the steps above read through doc. Only the pointer moves, so the document
  // keeps its address.
  drawing.Document = std::move(doc);
  return drawing;
}

DrawingCache::Stamp DrawingCache::StampOf(const std::filesystem::path& path) {
  Stamp stamp;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (!error) stamp.Size = size;
  stamp.Time = sys::LastWriteTime(path);
  return stamp;
}

const PrintedDrawing* DrawingCache::Find(const std::filesystem::path& path) const {
  const auto found = entries_.find(path);
  if (found == entries_.end() || !(found->second.Read == StampOf(path))) return nullptr;
  return &found->second.Drawing;
}

const PrintedDrawing& DrawingCache::Read(const std::filesystem::path& path, const std::string& name) {
  // Taken before reading: if the file is written meanwhile, the entry holds the older stamp and
  // the next call reads again.
  const Stamp before = StampOf(path);
  const auto found = entries_.find(path);
  if (found != entries_.end() && found->second.Read == before) return found->second.Drawing;
  ++reads_;
  Entry entry{before, ReadPrintedDrawing(path, name)};
  // Replaces the drawing behind references given out earlier for this path; those for other paths
  // stay valid, as map nodes do not move.
  return entries_.insert_or_assign(path, std::move(entry)).first->second.Drawing;
}

void DrawingCache::KeepOnly(const std::vector<std::filesystem::path>& paths) {
  const std::set<std::filesystem::path> kept(paths.begin(), paths.end());
  std::erase_if(entries_, [&](const auto& entry) { return !kept.contains(entry.first); });
}

}  // namespace zorvik::index
