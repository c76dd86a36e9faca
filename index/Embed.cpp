#include "index/Embed.hpp"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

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

// A drawing as its cell takes it (see ReadPrintedSheet), or why it cannot be
// taken.
struct ReadSheet {
  jww::Document Doc;
  std::size_t NotFinite = 0;
  std::unique_ptr<jww::BlockWalk> Walk;
  std::optional<NotEmbedded> Why;
};

// Reads the cells' drawings a few ahead of the one the index takes, on a
// few threads of its own, so that reading the next drawings runs beside the
// index taking this one. Cells are taken in order, each once; at most
// kAhead drawings are read and not yet taken, whatever their size. Whatever
// reading a drawing raises is raised by Take for that cell, as reading it
// there would; no cell after it is taken. Without a thread to read them, Take
// reads the drawings itself.
class SheetsAhead {
 public:
  SheetsAhead(const std::vector<Cell>& cells, const std::filesystem::path& folder) : cells_(cells), folder_(folder) {
    const std::size_t threads = std::min<std::size_t>({kThreads, cells.size(), kAhead});
    try {
      for (std::size_t t = 0; t < threads; ++t) workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // Fewer threads, or none: the drawings are still read.
    }
  }
  ~SheetsAhead() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }
  SheetsAhead(const SheetsAhead&) = delete;
  SheetsAhead& operator=(const SheetsAhead&) = delete;

  ReadSheet Take(std::size_t cell) {
    if (workers_.empty()) return Read(cell);
    Slot& slot = slots_[cell % kAhead];
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return slot.Done && slot.Cell == cell; });
    ReadSheet sheet = std::move(slot.Sheet);
    const std::exception_ptr failure = slot.Failure;
    slot = {};
    taken_ = cell + 1;
    lock.unlock();
    changed_.notify_all();
    if (failure) std::rethrow_exception(failure);
    return sheet;
  }

 private:
  // Threads and drawings ahead: reading runs at a few times the pace of
  // taking, and each drawing waiting holds its whole document.
  static constexpr std::size_t kThreads = 4;
  static constexpr std::size_t kAhead = 6;

  struct Slot {
    std::size_t Cell = 0;
    bool Done = false;
    ReadSheet Sheet;
    std::exception_ptr Failure;
  };

  ReadSheet Read(std::size_t cell) const {
    ReadSheet sheet;
    sheet.Why = ReadPrintedSheet(folder_ / sys::NativePath(cells_[cell].Drawing), sheet.Doc, sheet.NotFinite,
                                 sheet.Walk);
    return sheet;
  }

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stopping_ || next_ == cells_.size() || next_ < taken_ + kAhead; });
      if (stopping_ || next_ == cells_.size()) return;
      const std::size_t cell = next_++;
      lock.unlock();
      ReadSheet sheet;
      std::exception_ptr failure;
      try {
        sheet = Read(cell);
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      Slot& slot = slots_[cell % kAhead];
      slot.Cell = cell;
      slot.Done = true;
      slot.Sheet = std::move(sheet);
      slot.Failure = failure;
      changed_.notify_all();
    }
  }

  const std::vector<Cell>& cells_;
  const std::filesystem::path& folder_;
  // Under mutex_: the next cell to read, the cells taken, and the slots of
  // the cells between, cell k in slot k % kAhead.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;
  std::size_t taken_ = 0;
  bool stopping_ = false;
  Slot slots_[kAhead];
  std::vector<std::thread> workers_;
};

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
  SheetsAhead ahead(cells, folder);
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
    ReadSheet read = ahead.Take(k);
    jww::Document& src = read.Doc;
    const std::size_t notFinite = read.NotFinite;
    if (read.Why) {
      fallBack(std::move(read.Why->Cause));
      continue;
    }
    const Area sheet = SheetArea(src.Header.PaperSize);

    const jww::BlockWalk& walk = *read.Walk;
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
