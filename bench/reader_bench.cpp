// Reading against writing the same drawing of 1,000,000 entities, measured
// in the same run: the reader should be at least as fast as the writer.
// Writing is measured twice: with its bytes discarded (the encoding alone)
// and into memory, which like reading fills fresh memory with its result.
//
//   reader_bench [benchmark options]
//
// The drawing: entities of every kind in a realistic mix (mostly lines and
// texts) and a few block definitions, at version 700.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <span>
#include <string>

#include "jww/reader.hpp"
#include "jww/writer.hpp"

namespace {

using namespace zorvik::jww;

// Shared by every write here, so the size of DrawingBytes is also what each writing pass produces.
constexpr std::int32_t kVersion = kVersion700;
constexpr std::int64_t kEntities = 1'000'000;
constexpr double kMiB = 1024.0 * 1024.0;

Attributes PenOf(std::uint16_t color) { return {0, 1, color, 0, 0, 0, 0}; }

// Takes the arrays' common base, so the same code fills the drawing itself and a block definition.
// The new entry's index is relative to the array passed, which must belong to the same owner as
// the entity list.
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
  // Of every 20 entities: 8 lines, 4 texts, 2 arcs, 2 points, 2 solids, one
  // dimension and one block insertion.
  static constexpr std::int32_t kMix[20] = {entLine, entText,  entLine, entArc,       entLine,  entPoint, entText,
                                            entLine, entSolid, entLine, entDimension, entText,  entLine,  entArc,
                                            entPoint, entLine, entSolid, entText,     entBlock, entLine};
  for (std::int64_t i = 0; i < entities; ++i) {
    // Rows of 1000: entity 2005 lands at (5, 2), and a million entities fill 1000 rows without
    // sharing a place.
    const double x = static_cast<double>(i % 1000), y = static_cast<double>(i / 1000);
    switch (kMix[i % 20]) {
      case entLine: Add(doc, doc.Lines, doc.LineCount, entLine, Line{PenOf(1), x, y, x + 1, y + 0.5}); break;
      case entArc: Add(doc, doc.Arcs, doc.ArcCount, entArc, Arc{PenOf(2), x, y, 0.5, 0, 3.14159, 0, 1, 0}); break;
      case entPoint: Add(doc, doc.Points, doc.PointCount, entPoint, Point{PenOf(3), x, y, 0, 0, 0, 0}); break;
      case entText: {
        Text t{PenOf(1), x, y, x + 10, y, 1, 2.5, 2.5, 0, 0, "\x82\x6c\x82\x72 \x83\x53\x83\x56", ""};
        t.Text = "label " + std::to_string(i);
        Add(doc, doc.Texts, doc.TextCount, entText, t);
        break;
      }
      case entSolid:
        Add(doc, doc.Solids, doc.SolidCount, entSolid, Solid{PenOf(10), x, y, x + 1, y, x + 1, y + 1, x, y + 1, 255});
        break;
      case entDimension: {
        // One entry in the entity list, though the record carries its own line, text, two
        // auxiliary lines and four points, each with its own attributes. The line is filled before
        // it is copied to the auxiliary ones.
        Dimension d;
        d.Attr = d.Text.Attr = PenOf(4);
        d.Line = {PenOf(4), x, y, x + 100, y};
        d.Text.Text = "100";
        d.AuxLine1 = d.AuxLine2 = d.Line;
        d.AuxPoint1.Attr = d.AuxPoint2.Attr = d.AuxPoint3.Attr = d.AuxPoint4.Attr = PenOf(4);
        Add(doc, doc.Dimensions, doc.DimensionCount, entDimension, d);
        break;
      }
      case entBlock: Add(doc, doc.Blocks, doc.BlockCount, entBlock, BlockInsert{PenOf(0), x, y, 1, 1, 0, 1}); break;
    }
  }
  doc.Header.EntityCount = static_cast<std::int32_t>(doc.EntityList.size());
  for (std::int32_t number = 1; number <= 3; ++number) {
    // The reference is taken anew on each pass, since growing the vector may move the earlier
    // definitions.
    BlockDefinition& def = doc.BlockDefs.emplace_back();
    def.Number = number;
    def.Name = "part" + std::to_string(number);
    for (int i = 0; i < 10; ++i) Add(def, def.Lines, def.LineCount, entLine, Line{PenOf(1), 0, 0, 1.0 * i, 1});
    // Add keeps LineCount up to date but not EntityCount, which must match the ten lines added
    // above.
    def.EntityCount = 10;
  }
  doc.Header.BlockDefCount = doc.BlockDefArrayCount = 3;
  return doc;
}

// Built on the first call and then shared by the benchmarks, so they all work on the same
// entities.
Document& Drawing() {
  static Document doc = MakeDrawing(kEntities);
  return doc;
}

// Serialises the drawing once and keeps the result. It is the input of Reading, and its size is
// the byte count from which all three throughputs are worked out.
const std::string& DrawingBytes() {
  static const std::string bytes = [] {
    MemorySink sink;
    WriteJwwStream(Drawing(), sink, kVersion);
    return sink.bytes;
  }();
  return bytes;
}

// Takes every byte and keeps none.
class DiscardSink : public ByteSink {
 public:
  // Passing the pointer to DoNotOptimize keeps the compiler from treating the writer's output as
  // unused.
  void Write(const char* data, std::size_t) override { benchmark::DoNotOptimize(data); }
};

// The drawing is fetched before the loop, so building it is not timed. The sink counts nothing, so
// the bytes per pass come from DrawingBytes, asked for only after the loop, where a first
// serialisation is not timed either.
void Writing(benchmark::State& state) {
  Document& doc = Drawing();
  for (auto _ : state) {
    DiscardSink sink;
    WriteJwwStream(doc, sink, kVersion);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DrawingBytes().size()));
}

// Writing into memory, as reading produces its document in memory.
void WritingToMemory(benchmark::State& state) {
  Document& doc = Drawing();
  for (auto _ : state) {
    // A new sink on each pass, so growing the buffer from empty and releasing it are part of the
    // time.
    MemorySink sink;
    WriteJwwStream(doc, sink, kVersion);
    benchmark::DoNotOptimize(sink.bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DrawingBytes().size()));
}

void Reading(benchmark::State& state) {
  const std::string& bytes = DrawingBytes();
  // A view of the cached bytes, not a copy; the static string behind it outlives the loop.
  const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  for (auto _ : state) {
    // Starts empty on every pass, so allocating and freeing the document's arrays is timed, as the
    // buffer is in WritingToMemory.
    Document doc;
    ReadJww(span, doc);
    benchmark::DoNotOptimize(doc.EntityList.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// With UseRealTime the bytes per second are worked out from wall-clock time, not CPU time.
BENCHMARK(Writing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WritingToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Reading)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console report, then reading's throughput as a share of writing's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colour only when standard output is a terminal, so redirected reports carry no escape codes.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  // Prints the runs as usual, then keeps their throughput for Finalize. The key is the bare
  // function name, without suffixes such as "/real_time", so that Median can look up "Reading".
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto rate = run.counters.find("bytes_per_second");
      // Failed runs and runs without a throughput leave no entry.
      if (run.error_occurred || rate == run.counters.end()) continue;
      // With repetitions each one overwrites the last; the library's median aggregate is kept
      // apart and preferred later.
      if (run.run_type == Run::RT_Iteration) single_[run.run_name.function_name] = rate->second.value;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        median_[run.run_name.function_name] = rate->second.value;
    }
  }
  // Prints the ratios after the normal report. A benchmark left out by a filter has a figure of 0,
  // and the checks on the divisor then print 0.00 instead of dividing by zero. With writing at 400
  // MiB/s and reading at 500, the first ratio is 1.25.
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double writing = Median("Writing"), toMemory = Median("WritingToMemory"), reading = Median("Reading");
    std::printf("\n%lld entities, %.1f MiB\n", static_cast<long long>(kEntities),
                static_cast<double>(DrawingBytes().size()) / kMiB);
    std::printf("writing (bytes discarded)   %8.1f MiB/s\n", writing / kMiB);
    std::printf("writing into memory         %8.1f MiB/s\n", toMemory / kMiB);
    std::printf("reading into a document     %8.1f MiB/s   %.2f x writing, %.2f x writing into memory\n",
                reading / kMiB, writing > 0 ? reading / writing : 0.0, toMemory > 0 ? reading / toMemory : 0.0);
  }

 private:
  // Prefers the median over repetitions, falls back to the single run, and gives 0 when the
  // benchmark has no figure. Testing with contains first keeps operator[] from inserting empty
  // entries.
  double Median(const std::string& name) {
    if (median_.contains(name)) return median_[name];
    return single_.contains(name) ? single_[name] : 0.0;
  }
  // Bytes per second by function name; the division by kMiB happens only on printing.
  std::map<std::string, double> single_, median_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has already removed the options it knows from argv, so anything left over is a
  // mistake and ends the program before the drawing is built.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  // The reporter is passed in place of the default one; without it the closing ratios would not be
  // printed.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
