// Reading against writing the same drawing of 1,000,000 entities, measured
// in the same run: the reader should be at least as fast as the writer.
//
// Writing is measured with its bytes discarded (the encoding alone), into a
// file (as bench/run-writer-bench does) and into memory. Reading and writing
// into memory are each measured twice: into fresh memory every time (a new
// document, a new buffer), whose pages the system must hand out and clear
// on first touch, and into the same document or buffer again, which keeps
// its capacity, as a caller reading many drawings does.
//
//   reader_bench [benchmark options]
//
// The drawing: entities of every kind in a realistic mix (mostly lines and
// texts) and a few block definitions, at version 700.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "BenchDrawing.hpp"
#include "BenchSupport.hpp"
#include "jww/Reader.hpp"
#include "jww/Writer.hpp"

namespace {

using namespace zorvik::bench;
namespace fs = std::filesystem;

constexpr std::int32_t kVersion = kVersion700;
constexpr std::int64_t kEntities = 1'000'000;
constexpr double kMiB = 1024.0 * 1024.0;

Document& Drawing() {
  static Document doc = MakeMixedDrawing(kEntities, 255);
  return doc;
}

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
  void Write(const char* data, std::size_t) override { benchmark::DoNotOptimize(data); }
};

// The folder of the files written, removed at exit.
const fs::path& Folder() {
  static const TempFolder folder("zorvik-reader-bench");
  return folder.path();
}

void Writing(benchmark::State& state) {
  Document& doc = Drawing();
  for (auto _ : state) {
    DiscardSink sink;
    WriteJwwStream(doc, sink, kVersion);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DrawingBytes().size()));
}

void WritingToFile(benchmark::State& state) {
  Document& doc = Drawing();
  const std::string path = (Folder() / "writing.jww").string();
  for (auto _ : state) {
    std::string error;
    if (!WriteJwwFile(doc, path, kVersion, &error)) state.SkipWithError(error.c_str());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DrawingBytes().size()));
}

// Writing into a new buffer of the drawing's size, as reading fills a new
// document. The buffer is sized first: a string left to grow from empty is
// copied and given fresh pages at every doubling, which measured the
// string's growth rather than the writer.
void WritingToMemory(benchmark::State& state) {
  Document& doc = Drawing();
  for (auto _ : state) {
    MemorySink sink;
    sink.bytes.reserve(DrawingBytes().size());
    WriteJwwStream(doc, sink, kVersion);
    benchmark::DoNotOptimize(sink.bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DrawingBytes().size()));
}

// Writing into the same buffer again: the writing side of a reused document.
void WritingToMemoryReused(benchmark::State& state) {
  Document& doc = Drawing();
  MemorySink sink;
  sink.bytes.reserve(DrawingBytes().size());
  for (auto _ : state) {
    sink.bytes.clear();
    WriteJwwStream(doc, sink, kVersion);
    benchmark::DoNotOptimize(sink.bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DrawingBytes().size()));
}

std::span<const std::uint8_t> DrawingSpan() {
  const std::string& bytes = DrawingBytes();
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Reading into a new document every time, destroyed after.
void Reading(benchmark::State& state) {
  const std::span<const std::uint8_t> bytes = DrawingSpan();
  for (auto _ : state) {
    Document doc;
    ReadJww(bytes, doc);
    benchmark::DoNotOptimize(doc.EntityList.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// Reading into the same document again: its arrays keep their capacity.
void ReadingReused(benchmark::State& state) {
  const std::span<const std::uint8_t> bytes = DrawingSpan();
  Document doc;
  ReadJww(bytes, doc);
  for (auto _ : state) {
    ReadJww(bytes, doc);
    benchmark::DoNotOptimize(doc.EntityList.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(Writing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WritingToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WritingToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WritingToMemoryReused)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Reading)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadingReused)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console report, then reading's throughput as a share of writing's.
class RatioReporter : public MedianReporter {
 public:
  RatioReporter() : MedianReporter(Figure::BytesPerSecond) {}

  void Finalize() override {
    ConsoleReporter::Finalize();
    const double writing = Median("Writing"), toFile = Median("WritingToFile"), toMemory = Median("WritingToMemory"),
                 toMemoryAgain = Median("WritingToMemoryReused");
    std::printf("\n%lld entities, %.1f MiB\n", static_cast<long long>(kEntities),
                static_cast<double>(DrawingBytes().size()) / kMiB);
    std::printf("writing (bytes discarded)       %8.1f MiB/s\n", writing / kMiB);
    std::printf("writing to a file               %8.1f MiB/s\n", toFile / kMiB);
    std::printf("writing into new memory         %8.1f MiB/s\n", toMemory / kMiB);
    std::printf("writing into the same memory    %8.1f MiB/s\n", toMemoryAgain / kMiB);
    const auto reading = [&](const char* what, const char* name, double memory) {
      const double rate = Median(name);
      const auto share = [&](double base) { return base > 0 ? rate / base : 0.0; };
      std::printf("%-31s %8.1f MiB/s   %.2f x writing discarded, %.2f x to a file, %.2f x into memory alike\n", what,
                  rate / kMiB, share(writing), share(toFile), share(memory));
    };
    reading("reading into a new document", "Reading", toMemory);
    reading("reading into the same document", "ReadingReused", toMemoryAgain);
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
