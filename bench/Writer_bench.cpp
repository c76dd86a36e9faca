// Throughput of the JWW writer against a plain buffered write of the same
// number of bytes, measured in the same run, and the writer's extra memory.
// Each writer is set against the plain write that does the same with the
// file: written and closed, or also flushed to the disk before it is closed.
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
#include <string>
#include <vector>

#include "BenchDrawing.hpp"
#include "BenchSupport.hpp"
#include "jww/Writer.hpp"
#include "sys/Files.hpp"

namespace {

using namespace zorvik::bench;
namespace fs = std::filesystem;

constexpr std::int32_t kVersion = kVersion700;
constexpr std::int64_t kEntities = 1'000'000;
constexpr double kMiB = 1024.0 * 1024.0;

// Takes every byte and keeps none.
class DiscardSink : public ByteSink {
 public:
  void Write(const char* data, std::size_t size) override {
    benchmark::DoNotOptimize(data);
    bytes += size;
  }
  std::uint64_t bytes = 0;
};

Document& Drawing() {
  static Document doc = MakeMixedDrawing(kEntities, 0x8080FF);
  return doc;
}

std::uint64_t DrawingBytes() {
  static const std::uint64_t bytes = [] {
    DiscardSink sink;
    WriteJwwStream(Drawing(), sink, kVersion);
    return sink.bytes;
  }();
  return bytes;
}

// The folder of the files written, removed at exit.
const fs::path& Folder() {
  static const TempFolder folder("zorvik-bench");
  return folder.path();
}

// Before each timed write to a file: the disk given every byte left from
// the writes before, outside the time, so that no write pays for another's
// writeback.
void SettleDisk(benchmark::State& state) {
  state.PauseTiming();
  sync();
  state.ResumeTiming();
}

void WriterToDiscard(benchmark::State& state) {
  Document& doc = Drawing();
  for (auto _ : state) {
    DiscardSink sink;
    WriteJwwStream(doc, sink, kVersion);
    benchmark::DoNotOptimize(sink.bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DrawingBytes()));
}

// The whole of saving a drawing: the document checked, the bytes written to
// a temporary file, flushed to the disk, and put in the target's place.
void WriterToFile(benchmark::State& state) {
  Document& doc = Drawing();
  const std::string path = (Folder() / "writer.jww").string();
  for (auto _ : state) {
    SettleDisk(state);
    std::string error;
    if (!WriteJwwFile(doc, path, kVersion, &error)) state.SkipWithError(error.c_str());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DrawingBytes()));
}

// The writer's bytes into a file as they come, closed without the flush to
// the disk: the serialisation beside the file system's work, nothing else.
void WriterStreamToFile(benchmark::State& state) {
  Document& doc = Drawing();
  const fs::path path = Folder() / "stream.jww";
  for (auto _ : state) {
    SettleDisk(state);
    zorvik::sys::OutputFile file(path, false);
    FileSink sink(file);
    WriteJwwStream(doc, sink, kVersion);
    sink.Finish();
    file.Close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DrawingBytes()));
}

// The baselines: the same number of bytes written with fwrite from one
// 64 KiB buffer, then closed; with flushed, put on the disk first, as every
// file the program replaces is.
void PlainWrite(benchmark::State& state, bool flushed) {
  const std::uint64_t total = DrawingBytes();
  const std::string path = (Folder() / "plain.bin").string();
  std::vector<char> buffer(64 * 1024, 'x');
  for (auto _ : state) {
    SettleDisk(state);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
      state.SkipWithError("cannot create the file");
      break;
    }
    for (std::uint64_t left = total; left > 0;) {
      const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
      if (std::fwrite(buffer.data(), 1, piece, f) != piece) state.SkipWithError("cannot write");
      left -= piece;
    }
    if (flushed && (std::fflush(f) != 0 || fsync(fileno(f)) != 0)) state.SkipWithError("cannot flush");
    if (std::fclose(f) != 0) state.SkipWithError("cannot close");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}

void PlainWriteToFile(benchmark::State& state) { PlainWrite(state, false); }
void PlainWriteFlushed(benchmark::State& state) { PlainWrite(state, true); }

BENCHMARK(PlainWriteToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriterStreamToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainWriteFlushed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriterToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriterToDiscard)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console report, then each throughput as a share of the plain write's.
class RatioReporter : public MedianReporter {
 public:
  RatioReporter() : MedianReporter(Figure::BytesPerSecond) {}

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%lld entities, %.1f MiB per write\n", static_cast<long long>(kEntities),
                static_cast<double>(DrawingBytes()) / kMiB);
    // Each writer against the plain write that does the same with the file.
    const struct {
      const char* name;
      const char* baseline;
    } rows[] = {{"PlainWriteToFile", "PlainWriteToFile"},
                {"WriterStreamToFile", "PlainWriteToFile"},
                {"WriterToDiscard", "PlainWriteToFile"},
                {"PlainWriteFlushed", "PlainWriteFlushed"},
                {"WriterToFile", "PlainWriteFlushed"}};
    for (const auto& row : rows) {
      const double baseline = Median(row.baseline);
      std::printf("%-18s %8.1f MiB/s   %.2f x %s\n", row.name, Median(row.name) / kMiB,
                  baseline > 0 ? Median(row.name) / baseline : 0.0, row.baseline);
    }
  }
};

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // KiB on Linux
}

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Builds a drawing of n entities, then writes it to a file: the growth of the
// peak resident size during the write is what the writer itself needs.
int MeasureMemory(std::int64_t n) {
  Document doc = MakeMixedDrawing(n, 0x8080FF);
  const long resident = ResidentKiB(), peakBefore = PeakKiB();
  std::string error;
  if (!WriteJwwFile(doc, (Folder() / "memory.jww").string(), kVersion, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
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
  if (argc == 3 && std::string(argv[1]) == "--memory") return MeasureMemory(std::atoll(argv[2]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
