// The SVG picture of a drawing of 1,000,000 entities against writing the same
// drawing as JWW into memory, measured in the same run; prints the picture's
// size and how many times the writer's time drawing it takes. The writer's
// buffer is reserved at the drawing's size first, as the picture sizes its
// own: a buffer left to grow from empty measures its growth, not the writer.
//
//   render_bench [benchmark options]
//
// The drawing: entities of every kind in a realistic mix (mostly lines and
// texts, Japanese and ASCII) and block insertions of a small definition, on
// an A3 sheet, with the index drawing's default pens and line types.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "BenchDrawing.hpp"
#include "BenchSupport.hpp"
#include "jww/Writer.hpp"
#include "render/Svg.hpp"

namespace {

using namespace zorvik;
using namespace zorvik::jww;
using namespace zorvik::bench;

constexpr std::int64_t kEntities = 1'000'000;

Document MakeDrawing(std::int64_t entities) {
  Document doc = NewDrawing();
  AddEntities(doc, entities, [](Document& doc, std::int64_t i) {
    AddMixedEntity(doc, i, static_cast<double>(i % 1000) * 0.4 - 200, static_cast<double>(i / 1000) * 0.28 - 140);
  });
  doc.Header.PaperSize = 3;
  for (auto& group : doc.LayerGroups) group.State = 2;
  for (auto& layer : doc.Layers) layer.State = 2;
  for (std::size_t i = 1; i < 10; ++i) doc.Colors[i] = {static_cast<std::int32_t>(i * 0x102030), 1, 0, 1, 0.5};
  doc.LineTypes[0] = {static_cast<std::int32_t>(0x99999999u), 4, 1, 10};
  doc.LineTypes[3] = {static_cast<std::int32_t>(0xF99FF99Fu), 16, 1, 10};
  AddBlockDefinition(doc, 1, "", 4, PenOf(2));
  return doc;
}

const Document& Drawing() {
  static const Document doc = MakeDrawing(kEntities);
  return doc;
}

// The drawing's size as JWW, and the least a picture of it holds: a line
// element for each of its lines.
std::size_t JwwBytes(Document& doc) {
  MemorySink sink;
  WriteJwwStream(doc, sink, kVersion700);
  return sink.bytes.size();
}

void WriterToMemory(benchmark::State& state) {
  Document doc = Drawing();
  const std::size_t bytes = JwwBytes(doc);
  for (auto _ : state) {
    MemorySink sink;
    sink.bytes.reserve(bytes);
    WriteJwwStream(doc, sink, kVersion700);
    benchmark::DoNotOptimize(sink.bytes.data());
    if (sink.bytes.size() != bytes) state.SkipWithError("the writer wrote another drawing");
    state.counters["MiB"] = static_cast<double>(sink.bytes.size()) / (1024 * 1024);
  }
}

void Picture(benchmark::State& state) {
  const std::size_t lines = Drawing().Lines.size();
  for (auto _ : state) {
    const std::string svg = render::RenderSvg(Drawing());
    benchmark::DoNotOptimize(svg.data());
    state.PauseTiming();
    std::size_t drawn = 0;
    for (std::size_t at = svg.find("<line"); at != std::string::npos; at = svg.find("<line", at + 5)) ++drawn;
    if (drawn < lines) state.SkipWithError("the picture does not draw every line of the drawing");
    state.ResumeTiming();
    state.counters["MiB"] = static_cast<double>(svg.size()) / (1024 * 1024);
  }
}

BENCHMARK(WriterToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Picture)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console report, then the picture's time as a multiple of the writer's.
class RatioReporter : public MedianReporter {
 public:
  RatioReporter() : MedianReporter(Figure::RealTime) {}

  void Finalize() override {
    ConsoleReporter::Finalize();
    const double writer = Median("WriterToMemory"), picture = Median("Picture");
    if (writer <= 0 || picture <= 0) return;
    std::printf("picture / writer time: %.2f\n", picture / writer);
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
