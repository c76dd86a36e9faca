// Throughput of the JWW writer against a plain buffered write of the same
// number of bytes, measured in the same run, and the writer's extra memory.
//
//   writer_bench [benchmark options]   throughput and the ratios
//   writer_bench --memory N            peak memory of writing N entities
//
// The drawing: N entities of every kind in a realistic mix (mostly lines
// and texts), and a few block definitions, written at version 700.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "jww/writer.hpp"

namespace {

using namespace zorvik::jww;
namespace fs = std::filesystem;

// The sizing pass and the timed writes share this version, because DrawingBytes stands for the
// size of each of them.
constexpr std::int32_t kVersion = kVersion700;
constexpr std::int64_t kEntities = 1'000'000;
constexpr double kMiB = 1024.0 * 1024.0;

Attributes PenOf(std::uint16_t color) { return {0, 1, color, 0, 0, 0, 0}; }

// Everything is derived from the index i, so equal entity counts give equal drawings and runs can
// be compared.
Document MakeDrawing(std::int64_t entities) {
  Document doc;
  ClearDocument(doc);
  SizeDocumentTables(doc);
  doc.Header.Signature = "JwwData.";
  doc.Header.BlockDefCount = 0;
  // Of every 20 entities: 8 lines, 4 texts, 2 arcs, 2 points, 2 solids, one
  // dimension and one block insertion.
  static constexpr std::int32_t kMix[20] = {entLine, entText,  entLine, entArc,       entLine,  entPoint, entText,
                                            entLine, entSolid, entLine, entDimension, entText,  entLine,  entArc,
                                            entPoint, entLine, entSolid, entText,     entBlock, entLine};
  // Integer division rounds down, so one is added for a partly used mix: 30 entities give 30 * 8 /
  // 20 + 1 = 13 lines, exactly what they hold. Reserving avoids regrowth, which briefly keeps two
  // copies of an array and would raise the peak that --memory starts from.
  const auto share = [&](int per20) { return static_cast<std::size_t>(entities * per20 / 20 + 1); };
  doc.Lines.reserve(share(8));
  doc.Texts.reserve(share(4));
  doc.Arcs.reserve(share(2));
  doc.Points.reserve(share(2));
  doc.Solids.reserve(share(2));
  doc.Dimensions.reserve(share(1));
  doc.Blocks.reserve(share(1));
  doc.EntityList.reserve(static_cast<std::size_t>(entities));

  // An entity lives in the array of its kind, and the list keeps the drawing order as a kind and
  // an index into that array. Entity 2 is the second line, so its entry is {entLine, 1}. The index
  // is taken after the push.
  const auto add = [&](auto& array, std::int32_t kind, const auto& record) {
    array.push_back(record);
    doc.EntityList.push_back({kind, static_cast<std::int32_t>(array.size() - 1)});
  };
  for (std::int64_t i = 0; i < entities; ++i) {
    // Entities fill rows of 1000: number 12,345 lies at x = 345, y = 12.
    const double x = static_cast<double>(i % 1000), y = static_cast<double>(i / 1000);
    switch (kMix[i % 20]) {
      case entLine: add(doc.Lines, entLine, Line{PenOf(1), x, y, x + 1, y + 0.5}); break;
      case entArc: add(doc.Arcs, entArc, Arc{PenOf(2), x, y, 0.5, 0, 3.14159, 0, 1, 0}); break;
      case entPoint: add(doc.Points, entPoint, Point{PenOf(3), x, y, 0, 0, 0, 0}); break;
      case entText: {
        Text t{PenOf(1), x, y, x + 10, y, 1, 2.5, 2.5, 0, 0, "\x82\x6c\x82\x72 \x83\x53\x83\x56", ""};
        t.Text = "label " + std::to_string(i);
        add(doc.Texts, entText, t);
        break;
      }
      case entSolid: add(doc.Solids, entSolid, Solid{PenOf(10), x, y, x + 1, y, x + 1, y + 1, x, y + 1, 0x8080FF}); break;
      case entDimension: {
        Dimension d;
        d.Attr = d.Line.Attr = d.Text.Attr = PenOf(4);
        d.Line = {PenOf(4), x, y, x + 100, y};
        d.Text.Text = "100";
        // The auxiliary lines are copies, so Line must have its pen and end points by now.
        d.AuxLine1 = d.AuxLine2 = d.Line;
        d.AuxPoint1.Attr = d.AuxPoint2.Attr = d.AuxPoint3.Attr = d.AuxPoint4.Attr = PenOf(4);
        add(doc.Dimensions, entDimension, d);
        break;
      }
      case entBlock: add(doc.Blocks, entBlock, BlockInsert{PenOf(0), x, y, 1, 1, 0, 1}); break;
    }
  }
  // The counts are fields apart from the vectors, so they are set once the arrays are final. A
  // million entities give 400,000 lines and 50,000 dimensions.
  doc.LineCount = static_cast<std::int32_t>(doc.Lines.size());
  doc.ArcCount = static_cast<std::int32_t>(doc.Arcs.size());
  doc.PointCount = static_cast<std::int32_t>(doc.Points.size());
  doc.TextCount = static_cast<std::int32_t>(doc.Texts.size());
  doc.DimensionCount = static_cast<std::int32_t>(doc.Dimensions.size());
  doc.SolidCount = static_cast<std::int32_t>(doc.Solids.size());
  doc.BlockCount = static_cast<std::int32_t>(doc.Blocks.size());
  doc.Header.EntityCount = static_cast<std::int32_t>(doc.EntityList.size());

  // A definition has its own arrays and entity list: its indices 0 to 9 point into def.Lines, and
  // its lines do not add to the header's entity count.
  for (std::int32_t number = 1; number <= 3; ++number) {
    BlockDefinition def;
    def.Number = number;
    def.Name = "part" + std::to_string(number);
    for (int i = 0; i < 10; ++i) {
      def.Lines.push_back({PenOf(1), 0, 0, 1.0 * i, 1});
      def.EntityList.push_back({entLine, i});
    }
    def.LineCount = def.EntityCount = 10;
    doc.BlockDefs.push_back(def);
  }
  // Both counts must match the number of definitions the loop above makes.
  doc.Header.BlockDefCount = doc.BlockDefArrayCount = 3;
  return doc;
}

// Takes every byte and keeps none.
class DiscardSink : public ByteSink {
 public:
  // Marking the pointer as used keeps the compiler from dropping the work that filled the buffer.
  void Write(const char* data, std::size_t size) override {
    benchmark::DoNotOptimize(data);
    bytes += size;
  }
  std::uint64_t bytes = 0;
};

// Built on the first call and then shared by the benchmarks. A --memory run never calls this, so
// its figures do not include this drawing.
Document& Drawing() {
  static Document doc = MakeDrawing(kEntities);
  return doc;
}

// One write into a DiscardSink finds the size, and later calls reuse it.
std::uint64_t DrawingBytes() {
  static const std::uint64_t bytes = [] {
    DiscardSink sink;
    WriteJwwStream(Drawing(), sink, kVersion);
    return sink.bytes;
  }();
  return bytes;
}

// A folder of its own under the system's temporary folder, removed at exit.
const fs::path& Folder() {
  // The path member is set before the constructor body creates the folder. The process id keeps
  // concurrent runs apart, and the error code keeps a failed removal from throwing in the
  // destructor.
  static const struct Dir {
    fs::path path = fs::temp_directory_path() / ("zorvik-bench-" + std::to_string(getpid()));
    Dir() { fs::create_directories(path); }
    ~Dir() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } dir;
  return dir.path;
}

void WriterToDiscard(benchmark::State& state) {
  Document& doc = Drawing();
  for (auto _ : state) {
    DiscardSink sink;
    WriteJwwStream(doc, sink, kVersion);
    benchmark::DoNotOptimize(sink.bytes);
  }
  // The library divides this total by the elapsed time to make the bytes_per_second counter that
  // RatioReporter reads.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DrawingBytes()));
}

void WriterToFile(benchmark::State& state) {
  Document& doc = Drawing();
  const std::string path = (Folder() / "writer.jww").string();
  for (auto _ : state) {
    std::string error;
    if (!WriteJwwFile(doc, path, kVersion, &error)) state.SkipWithError(error.c_str());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DrawingBytes()));
}

// The baseline: the same number of bytes written with fwrite from one 64 KiB
// buffer, then closed.
void PlainWriteToFile(benchmark::State& state) {
  // Fetched before the loop, so building the drawing and sizing it stay out of the timing.
  const std::uint64_t total = DrawingBytes();
  const std::string path = (Folder() / "plain.bin").string();
  std::vector<char> buffer(64 * 1024, 'x');
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
      state.SkipWithError("cannot create the file");
      // Without this exit the null file would reach fwrite.
      break;
    }
    // 150,000 bytes go out as 65,536, 65,536 and 18,928. The remainder shrinks even after a failed
    // write, so the loop ends.
    for (std::uint64_t left = total; left > 0;) {
      const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
      if (std::fwrite(buffer.data(), 1, piece, f) != piece) state.SkipWithError("cannot write");
      left -= piece;
    }
    // Closing flushes what stdio still holds, so it belongs to the timed work and can itself fail.
    if (std::fclose(f) != 0) state.SkipWithError("cannot close");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}

// Real time is used because waiting for the disk does not count as CPU time.
BENCHMARK(PlainWriteToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriterToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriterToDiscard)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console report, then each throughput as a share of the plain write's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto rate = run.counters.find("bytes_per_second");
      // Failed runs are left out, so they cannot enter the ratios.
      if (run.error_occurred || rate == run.counters.end()) continue;
      // Repetitions overwrite each other here; Median prefers the aggregate when there is one.
      if (run.run_type == Run::RT_Iteration) single_[run.run_name.function_name] = rate->second.value;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        median_[run.run_name.function_name] = rate->second.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // A benchmark that was filtered out or failed has rate 0, hence the guard on the division
    // below. Rates of 1500 and 2000 MiB/s print as 0.75.
    const double plain = Median("PlainWriteToFile");
    std::printf("\n%lld entities, %.1f MiB per write\n", static_cast<long long>(kEntities),
                static_cast<double>(DrawingBytes()) / kMiB);
    for (const char* name : {"PlainWriteToFile", "WriterToFile", "WriterToDiscard"})
      std::printf("%-18s %8.1f MiB/s   %.2f x plain write\n", name, Median(name) / kMiB,
                  plain > 0 ? Median(name) / plain : 0.0);
  }

 private:
  // The median of the repetitions, or the one run without repetitions.
  double Median(const std::string& name) {
    // Checking first keeps operator[] from inserting an empty entry.
    if (median_.contains(name)) return median_[name];
    return single_.contains(name) ? single_[name] : 0.0;
  }
  std::map<std::string, double> single_, median_;
};

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // KiB on Linux
}

// The second field of statm counts resident pages: 25,600 pages of 4 KiB are 102,400 KiB. An
// unreadable file gives 0.
long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Builds a drawing of n entities, then writes it to a file: the growth of the
// peak resident size during the write is what the writer itself needs.
int MeasureMemory(std::int64_t n) {
  Document doc = MakeDrawing(n);
  // Both are read after the drawing is built and before the write, to form the starting level.
  const long resident = ResidentKiB(), peakBefore = PeakKiB();
  std::string error;
  if (!WriteJwwFile(doc, (Folder() / "memory.jww").string(), kVersion, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // The peak never falls, so only memory above the earlier level shows: 300,000 KiB before and
  // 301,200 after give 1,200.
  const long peakAfter = PeakKiB();
  const auto size = fs::file_size(Folder() / "memory.jww");
  std::printf("%8lld entities: file %6.1f MiB, drawing in memory %7ld KiB, peak before writing %7ld KiB, "
              "after %7ld KiB: writer's extra %5ld KiB\n",
              static_cast<long long>(n), static_cast<double>(size) / kMiB, resident, peakBefore, peakAfter,
              peakAfter - std::max(peakBefore, resident));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Handled before the library sees the arguments, since it would reject --memory. Text that is
  // not a number gives 0 entities.
  if (argc == 3 && std::string(argv[1]) == "--memory") return MeasureMemory(std::atoll(argv[2]));
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the options it knows, so whatever is left is an error.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
