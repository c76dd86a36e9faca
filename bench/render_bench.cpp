// The SVG picture of a drawing of 1,000,000 entities against writing the same
// drawing as JWW into memory, measured in the same run; prints the picture's
// size and how many times the writer's time drawing it takes.
//
//   render_bench [benchmark options]
//
// The drawing: entities of every kind in a realistic mix (mostly lines and
// texts, Japanese and ASCII) and block insertions of a small definition, on
// an A3 sheet, with the index drawing's default pens and line types.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "jww/writer.hpp"
#include "render/Svg.hpp"

namespace {

using namespace zorvik;
using namespace zorvik::jww;

constexpr std::int64_t kEntities = 1'000'000;

Attributes PenOf(std::uint16_t color, std::uint8_t style = 1) { return {0, style, color, 0, 0, 0, 0}; }

template <typename Record>
void Add(EntityArrays& a, std::vector<Record>& array, std::int32_t& count, std::int32_t kind, const Record& r) {
  array.push_back(r);
  count = static_cast<std::int32_t>(array.size());
  a.EntityList.push_back({kind, count - 1});
}

Document MakeDrawing(std::int64_t entities) {
  Document doc;
  ClearDocument(doc);
  SizeDocumentTables(doc);
  doc.Header.Signature = "JwwData.";
  doc.Header.PaperSize = 3;
  for (auto& group : doc.LayerGroups) group.State = 2;
  for (auto& layer : doc.Layers) layer.State = 2;
  for (std::size_t i = 1; i < 10; ++i) doc.Colors[i] = {static_cast<std::int32_t>(i * 0x102030), 1, 0, 1, 0.5};
  doc.LineTypes[0] = {static_cast<std::int32_t>(0x99999999u), 4, 1, 10};
  doc.LineTypes[3] = {static_cast<std::int32_t>(0xF99FF99Fu), 16, 1, 10};

  BlockDefinition part;
  part.Number = 1;
  for (int i = 0; i < 4; ++i) Add(part, part.Lines, part.LineCount, entLine, Line{PenOf(2), 0, 0, 1.0 * i, 1});
  part.EntityCount = 4;
  doc.BlockDefs.push_back(part);
  doc.Header.BlockDefCount = doc.BlockDefArrayCount = 1;

  for (std::int64_t i = 0; i < entities; ++i) {
    const double x = static_cast<double>(i % 1000) * 0.4 - 200, y = static_cast<double>(i / 1000) * 0.28 - 140;
    switch (i % 10) {
      case 0:
      case 1:
      case 2:
      case 3:
        Add(doc, doc.Lines, doc.LineCount, entLine, Line{PenOf(1 + i % 9, 1 + i % 5), x, y, x + 1, y + 0.5});
        break;
      case 4: Add(doc, doc.Arcs, doc.ArcCount, entArc, Arc{PenOf(3), x, y, 0.5, 0, 3.14159, 0, 1, 0}); break;
      case 5: Add(doc, doc.Points, doc.PointCount, entPoint, Point{PenOf(4), x, y, 0, 0, 0, 0}); break;
      case 6:
        Add(doc, doc.Solids, doc.SolidCount, entSolid, Solid{PenOf(5), x, y, x + 1, y, x + 1, y + 1, x, y + 1, 0});
        break;
      case 7: Add(doc, doc.Blocks, doc.BlockCount, entBlock, BlockInsert{PenOf(1), x, y, 1, 1, 0.5, 1}); break;
      default: {
        // Texts: half of them Japanese ("部屋" and a number).
        Text t{PenOf(2), x, y, x + 10, y, 1, 2.5, 2.5, 0, 0, "\x82\x6c\x82\x72 \x83\x53\x83\x56", ""};
        t.Text = (i % 20 == 8 ? "\x95\x94\x89\xae " : "room ") + std::to_string(i);
        Add(doc, doc.Texts, doc.TextCount, entText, t);
      }
    }
  }
  doc.Header.EntityCount = static_cast<std::int32_t>(doc.EntityList.size());
  return doc;
}

const Document& Drawing() {
  static const Document doc = MakeDrawing(kEntities);
  return doc;
}

void WriterToMemory(benchmark::State& state) {
  Document doc = Drawing();
  for (auto _ : state) {
    MemorySink sink;
    WriteJwwStream(doc, sink, kVersion700);
    benchmark::DoNotOptimize(sink.bytes.data());
    state.counters["MiB"] = static_cast<double>(sink.bytes.size()) / (1024 * 1024);
  }
}

void Picture(benchmark::State& state) {
  for (auto _ : state) {
    const std::string svg = render::RenderSvg(Drawing());
    benchmark::DoNotOptimize(svg.data());
    state.counters["MiB"] = static_cast<double>(svg.size()) / (1024 * 1024);
  }
}

BENCHMARK(WriterToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Picture)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console report, then the picture's time as a multiple of the writer's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // The median of repetitions, or the single run without them.
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration || (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"))
        seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto writer = seconds_.find("WriterToMemory"), picture = seconds_.find("Picture");
    if (writer == seconds_.end() || picture == seconds_.end() || writer->second <= 0) return;
    std::printf("picture / writer time: %.2f\n", picture->second / writer->second);
  }

 private:
  std::map<std::string, double> seconds_;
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
