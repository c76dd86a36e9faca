// The preview pane's repaint after a change of a control, against reading its
// drawings once, measured in the same run: 20 drawings of about 1 MB each
// (the mix of the picture's benchmark, on an A3 sheet) in a 5 x 4 index on
// A1. A change lays the index out once from the drawings read before (their
// pictures reduced for a cell of the pane) and replays it; the sink turns
// every coordinate into a pixel, as the window's painter does, and draws
// nothing. Prints how many times the layout and replay's time reading takes.
//
//   preview_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchDrawing.hpp"
#include "BenchSupport.hpp"
#include <map>
#include <memory>

#include "index/IndexLayout.hpp"
#include "jww/Driver.hpp"
#include "sys/Files.hpp"

namespace {

using namespace zorvik;
using namespace zorvik::bench;

constexpr int kDrawings = 20;
constexpr std::int64_t kEntities = 15'000;  // about 1 MB at version 700

struct Index {
  TempFolder folder{"preview-bench"};
  index::IndexSettings settings;
  std::uintmax_t bytes = 0;

  Index() {
    Document doc = MakeSheetDrawing(kEntities);
    settings.Folder = folder.path();
    settings.Paper = *index::PaperNamed("A1L");
    settings.Grid = {5, 4};
    for (int i = 1; i <= kDrawings; ++i) {
      const std::string name = "drawing-" + std::to_string(i) + ".jww";
      std::string error;
      if (!WriteJwwFile(doc, folder.path() / name, kVersion700, &error)) std::fprintf(stderr, "%s\n", error.c_str());
      bytes += std::filesystem::file_size(folder.path() / name);
      settings.Drawings.push_back(name);
    }
  }
};

Index& TheIndex() {
  static Index index;
  return index;
}

// Every point of the scene rounded to a pixel, as a painter would.
class PixelSink final : public render::SceneSink {
 public:
  void Begin(const render::Head&) override {}
  render::PenId AddPen(const render::Pen&) override { return static_cast<render::PenId>(pens++); }
  void Add(const render::Primitive& p) override {
    std::visit([&](const auto& v) { Take(v); }, p);
  }
  long long sum = 0;
  std::size_t pens = 0;

 private:
  void Point(render::Vec v) { sum += std::lround(v.x) + std::lround(v.y); }
  void Take(const render::Segment& s) { Point(s.From), Point(s.To); }
  void Take(const render::EllipseArc& a) { Point({a.Shape.e, a.Shape.f}); }
  void Take(const render::Dot& d) { Point(d.At); }
  void Take(const render::Label& l) { Point(l.Start); }
  void Take(const render::ImageFrame& f) { Point(f.Corners[0]); }
  void Take(const render::Fill& f) { Point(f.Corners[0]); }
  void Take(const render::GroupStart&) {}
  void Take(const render::GroupEnd&) {}
};

// A pane of 800 x 560 pixels.
constexpr render::Transform kPaneFrame{0.95, 0, 0, -0.95, 400, 280};

using Drawings = std::map<std::filesystem::path, std::shared_ptr<const index::CellDrawing>>;

// Every cell's drawing, as the window's loader reads it for a pane of this
// size: a cell some 150 pixels wide.
Drawings ReadDrawings(const index::IndexSettings& settings) {
  Drawings drawings;
  for (const std::string& name : settings.Drawings) {
    const std::filesystem::path path = settings.Folder / name;
    drawings[path] = std::make_shared<const index::CellDrawing>(index::ReadCellDrawing(path, name, {.Detail = 512}));
  }
  return drawings;
}

void ReadOnce(benchmark::State& state) {
  Index& index = TheIndex();
  for (auto _ : state) {
    Drawings drawings = ReadDrawings(index.settings);
    if (drawings.size() != kDrawings || !drawings.begin()->second->Picture)
      state.SkipWithError("the drawings were not read");
    benchmark::DoNotOptimize(drawings.size());
  }
  state.counters["MB"] = static_cast<double>(index.bytes) / 1e6;
}

void SceneFromCache(benchmark::State& state) {
  Index& index = TheIndex();
  const Drawings drawings = ReadDrawings(index.settings);
  index::ReplayOptions options;
  options.Frame = kPaneFrame;
  int turn = 0;
  std::size_t shown = 0;
  for (auto _ : state) {
    // A change of a control: the label position, one way or the other.
    index.settings.Label = ++turn % 2 ? index::LabelPosition::Below : index::LabelPosition::Above;
    PixelSink sink;
    const index::IndexLayout layout = index::LayOutIndex(
        index.settings, [&](const std::filesystem::path& path, const std::string&) { return drawings.at(path); });
    index::ReplayIndex(layout, options, sink);
    shown = 0;
    for (const index::LaidOutCell& cell : layout.Cells) shown += cell.Shows == index::CellShows::Drawing;
    benchmark::DoNotOptimize(sink.sum);
  }
  if (shown != kDrawings) state.SkipWithError("not every cell showed its drawing");
}

BENCHMARK(ReadOnce)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SceneFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public MedianReporter {
 public:
  RatioReporter() : MedianReporter(Figure::RealTime) {}

  void Finalize() override {
    ConsoleReporter::Finalize();
    const double read = Median("ReadOnce"), scene = Median("SceneFromCache");
    if (read <= 0 || scene <= 0) return;
    std::printf("%d drawings of %.2f MB: scene from the cache %.1f ms, reading them once %.1f ms; "
                "scene / read: %.2f\n",
                kDrawings, static_cast<double>(TheIndex().bytes) / kDrawings / 1e6, scene, read, scene / read);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
