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
//
// Jw_cad's own files at version 700 hold their texts as MFC's Unicode
// strings, which the reader turns into Shift-JIS. The same drawing with
// Japanese texts is read twice: with its texts in Shift-JIS and with every
// text in that Unicode form; and the conversion of all its texts from UTF-16
// is measured on its own, against a binary search over the table of code
// page 932 per character (the baseline).
//
// A drawing of about 1 MB read from its file as a cell of an index takes it
// (embedding, the pictures and the preview alike: the reader, what the
// printout does not show left out, the block definitions checked, the cut
// to the sheet) against the bare reader reading the same file, each into a
// new document: the share of the reader's pace the cell's read path keeps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BenchDrawing.hpp"
#include "BenchSupport.hpp"
#include "index/CellDrawing.hpp"
#include "index/Embed.hpp"
#include "jww/Entities.hpp"
#include "jww/Reader.hpp"
#include "jww/Writer.hpp"
#include "text/Encoding.hpp"

namespace zorvik::bench::cp932 {
#include "text/Cp932Table.inc"
}  // namespace zorvik::bench::cp932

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

// A drawing's file as the writer makes it.
std::string BytesOf(Document& doc) {
  MemorySink sink;
  WriteJwwStream(doc, sink, kVersion);
  return sink.bytes;
}

const std::string& DrawingBytes() {
  static const std::string bytes = BytesOf(Drawing());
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

std::span<const std::uint8_t> SpanOf(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

std::span<const std::uint8_t> DrawingSpan() { return SpanOf(DrawingBytes()); }

// ---- the drawing with Japanese texts, in Shift-JIS and in Unicode form ----

// Room names of a floor plan (居間, 寝室, 台所, 浴室, 玄関 with a number and
// a floor area) in Shift-JIS: kanji, kana and ASCII as a plan's labels mix
// them.
std::string JapaneseLabel(std::int64_t i) {
  static const char* const kRooms[] = {"\x8B\x8F\x8A\xD4", "\x90\x51\x8E\xBA", "\x91\xE4\x8F\x8A",
                                       "\x97\x81\x8E\xBA", "\x8C\xBA\x8A\xD6"};
  // "の床 " (of the floor), the number, "㎡" written as "m2".
  return std::string(kRooms[i % 5]) + "\x82\xCC\x8F\xB0 " + std::to_string(i) + " m2";
}

Document& JapaneseDrawing() {
  static Document doc = [] {
    Document d = MakeMixedDrawing(kEntities, 255);
    std::int64_t i = 0;
    for (Text& t : d.Texts) t.Text = JapaneseLabel(i++);
    return d;
  }();
  return doc;
}

const std::string& JapaneseBytes() {
  static const std::string bytes = BytesOf(JapaneseDrawing());
  return bytes;
}

// Shift-JIS to UTF-16 by the table, for texts known to be valid.
std::u16string Utf16Of(std::string_view sjis) {
  std::u16string out;
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
    } else {
      const auto trail = static_cast<unsigned char>(sjis[++i]);
      out += cp932::kCp932ToUnicode[b <= 0x9F ? b - 0x81 : b - 0xE0 + 31][trail - 0x40];
    }
  }
  return out;
}

// MFC's Unicode string: FF FE FF, then the length in UTF-16 units as a byte
// length is written, then the units.
std::string UnicodeString(std::string_view sjis) {
  const std::u16string units = Utf16Of(sjis);
  std::string out = "\xFF\xFE\xFF";
  out += static_cast<char>(units.size());  // the benchmark's texts are short
  for (const char16_t u : units) out += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  return out;
}

// The Japanese drawing with every text and font name in Unicode form. The
// writer has no such form: each Shift-JIS string it wrote (a length byte,
// then the text, which starts with a room's or the font's name) is found
// and replaced. Checked by reading it back: the same texts as the Shift-JIS
// drawing's, and as many replaced as the drawing holds.
const std::string& UnicodeBytes() {
  static const std::string bytes = [] {
    const std::string& sjis = JapaneseBytes();
    const std::string font = JapaneseDrawing().Texts.at(0).FontName;
    std::vector<std::string> starts{font};
    for (int k = 0; k < 5; ++k) starts.push_back(JapaneseLabel(k).substr(0, 4));
    std::string out;
    out.reserve(sjis.size() * 3 / 2);
    std::size_t copied = 0, replaced = 0;
    for (std::size_t at = 1; at < sjis.size(); ++at) {
      const auto length = static_cast<unsigned char>(sjis[at - 1]);
      if (length == 0 || length == 0xFF || at + length > sjis.size()) continue;
      const std::string_view text = std::string_view(sjis).substr(at, length);
      if (std::none_of(starts.begin(), starts.end(), [&](const std::string& s) { return text.starts_with(s); }))
        continue;
      out.append(sjis, copied, at - 1 - copied);
      out += UnicodeString(text);
      copied = at + length;
      at = copied;
      ++replaced;
    }
    out.append(sjis, copied);
    Document back;
    ReadJww(SpanOf(out), back);
    const Document& doc = JapaneseDrawing();
    bool same = replaced == 2 * doc.Texts.size() && back.Texts.size() == doc.Texts.size();
    for (std::size_t k = 0; same && k < doc.Texts.size(); ++k)
      same = back.Texts[k].Text == doc.Texts[k].Text && back.Texts[k].FontName == doc.Texts[k].FontName;
    if (!same) {
      std::fprintf(stderr, "the Unicode drawing does not read back as the Shift-JIS one\n");
      std::exit(1);
    }
    return out;
  }();
  return bytes;
}

// The UTF-16 texts of the Unicode drawing, one after the other.
const std::vector<std::u16string>& Utf16Texts() {
  static const std::vector<std::u16string> texts = [] {
    std::vector<std::u16string> out;
    for (const Text& t : JapaneseDrawing().Texts) {
      out.push_back(Utf16Of(t.FontName));
      out.push_back(Utf16Of(t.Text));
    }
    return out;
  }();
  return texts;
}

std::size_t Utf16Bytes() {
  std::size_t n = 0;
  for (const std::u16string& t : Utf16Texts()) n += 2 * t.size();
  return n;
}

// The baseline: UTF-16 to Shift-JIS with a binary search over the table of
// code page 932 for each character outside ASCII and half-width katakana.
std::string Utf16ToSjisBySearch(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (const char16_t c : utf16) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c >= 0xFF61 && c <= 0xFF9F) {
      out += static_cast<char>(c - 0xFF61 + 0xA1);
    } else {
      const auto* end = std::end(cp932::kUnicodeToCp932);
      const auto* row = std::lower_bound(std::begin(cp932::kUnicodeToCp932), end, c,
                                         [](const std::uint16_t(&entry)[2], char16_t key) { return entry[0] < key; });
      if (row == end || (*row)[0] != c) {
        out += '?';
      } else {
        out += {static_cast<char>((*row)[1] >> 8), static_cast<char>((*row)[1] & 0xFF)};
      }
    }
  }
  return out;
}

// Reads bytes into the same document again and again (its arrays keep their
// capacity), counting countedBytes for each read.
void ReadAgain(benchmark::State& state, std::span<const std::uint8_t> bytes, std::size_t countedBytes) {
  Document doc;
  ReadJww(bytes, doc);
  for (auto _ : state) {
    ReadJww(bytes, doc);
    benchmark::DoNotOptimize(doc.EntityList.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * countedBytes));
}

void ReadingJapanese(benchmark::State& state) { ReadAgain(state, SpanOf(JapaneseBytes()), JapaneseBytes().size()); }

// Throughput in bytes of the Shift-JIS drawing, so that it compares with
// reading that drawing.
void ReadingUnicode(benchmark::State& state) { ReadAgain(state, SpanOf(UnicodeBytes()), JapaneseBytes().size()); }

template <typename Convert>
void ConvertTexts(benchmark::State& state, Convert convert) {
  const std::vector<std::u16string>& texts = Utf16Texts();
  for (auto _ : state) {
    for (const std::u16string& t : texts) {
      std::string sjis = convert(t);
      benchmark::DoNotOptimize(sjis.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Utf16Bytes()));
}

void ConvertingUtf16(benchmark::State& state) {
  ConvertTexts(state, [](std::u16string_view t) { return zorvik::text::Utf16ToSjis(t, nullptr); });
}

void ConvertingUtf16BySearch(benchmark::State& state) { ConvertTexts(state, Utf16ToSjisBySearch); }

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
void ReadingReused(benchmark::State& state) { ReadAgain(state, DrawingSpan(), DrawingBytes().size()); }

// ---- a drawing of about 1 MB as a cell takes it, against the bare reader ----

// The preview's drawing: on an A3 sheet, every layer shown, every entity on
// the sheet, so that a cell takes all of it but its lines in the auxiliary
// colour.
constexpr std::int64_t kSheetEntities = 15'000;
constexpr std::uint16_t kAuxiliaryColor = 9;

Document& SheetDrawing() {
  static Document doc = MakeSheetDrawing(kSheetEntities);
  return doc;
}

// The entities a cell takes of the drawing.
std::size_t PrintedEntities() {
  static const std::size_t printed = [] {
    const Document& doc = SheetDrawing();
    std::size_t n = 0;
    for (const EntityRef& ref : doc.EntityList)
      VisitEntity(doc, ref, [&](const auto& record) { n += record.Attr.PenColor != kAuxiliaryColor; });
    return n;
  }();
  return printed;
}

const fs::path& SheetFile() {
  static const fs::path path = [] {
    const fs::path file = Folder() / "sheet.jww";
    Document& doc = SheetDrawing();
    std::string error;
    if (!WriteJwwFile(doc, file.string(), kVersion, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    return file;
  }();
  return path;
}

void SetFileBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(SheetFile())));
}

void ReadingSheetFile(benchmark::State& state) {
  const fs::path& path = SheetFile();
  for (auto _ : state) {
    Document doc;
    ReadJwwFile(path, doc);
    if (doc.EntityList.size() != kSheetEntities) state.SkipWithError("the reader did not read every entity");
    benchmark::DoNotOptimize(doc.EntityList.data());
  }
  SetFileBytes(state);
}

// As embedding reads a drawing.
void ReadingSheetForCell(benchmark::State& state) {
  const fs::path& path = SheetFile();
  PrintedEntities();
  for (auto _ : state) {
    Document doc;
    std::size_t notFinite = 0;
    std::unique_ptr<zorvik::jww::BlockWalk> walk;
    if (zorvik::index::ReadPrintedSheet(path, doc, notFinite, walk) || doc.EntityList.size() != PrintedEntities())
      state.SkipWithError("the cell did not take every entity of the drawing");
    benchmark::DoNotOptimize(doc.EntityList.data());
  }
  SetFileBytes(state);
}

// As the window's preview reads a drawing: the same, and its picture
// reduced to what a cell some 256 pixels wide shows.
void ReadingSheetForPreview(benchmark::State& state) {
  const fs::path& path = SheetFile();
  PrintedEntities();
  for (auto _ : state) {
    const zorvik::index::CellDrawing drawing = zorvik::index::ReadCellDrawing(path, "sheet.jww", {.Detail = 512});
    if (drawing.Problem || !drawing.Picture || drawing.Picture->Size() == 0)
      state.SkipWithError("the cell did not take the drawing");
    benchmark::DoNotOptimize(drawing.Picture.get());
  }
  SetFileBytes(state);
}

BENCHMARK(Writing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WritingToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WritingToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WritingToMemoryReused)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Reading)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadingReused)->Unit(benchmark::kMillisecond)->UseRealTime();
// In processor time: single-threaded and without I/O, these measure the
// reader's and the converter's own work, which a machine shared with other
// jobs stretches in real time.
BENCHMARK(ReadingJapanese)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadingUnicode)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertingUtf16)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertingUtf16BySearch)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadingSheetFile)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ReadingSheetForCell)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ReadingSheetForPreview)->Unit(benchmark::kMicrosecond)->UseRealTime();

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

    const double japanese = Median("ReadingJapanese"), unicode = Median("ReadingUnicode"),
                 converting = Median("ConvertingUtf16"), searching = Median("ConvertingUtf16BySearch");
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("\nThe drawing with Japanese texts (%zu texts), into the same document, in processor time:\n", JapaneseDrawing().Texts.size());
    std::printf("reading, texts in Shift-JIS     %8.1f MiB/s\n", japanese / kMiB);
    std::printf("reading, texts in Unicode       %8.1f MiB/s   %.2f x Shift-JIS (MiB of the Shift-JIS drawing)\n",
                unicode / kMiB, ratio(unicode, japanese));
    std::printf("UTF-16 to Shift-JIS, its texts  %8.1f MiB/s   %.2f x a binary search per character (%.1f MiB/s)\n",
                converting / kMiB, ratio(converting, searching), searching / kMiB);

    const double bare = Median("ReadingSheetFile"), cell = Median("ReadingSheetForCell"),
                 preview = Median("ReadingSheetForPreview");
    std::printf("\nA drawing of %lld entities (%.2f MB) read from its file into a new document:\n",
                static_cast<long long>(kSheetEntities), static_cast<double>(fs::file_size(SheetFile())) / 1e6);
    std::printf("the bare reader                 %8.1f MB/s\n", bare / 1e6);
    std::printf("as a cell takes it (embedding)  %8.1f MB/s   %.2f x the bare reader\n", cell / 1e6, ratio(cell, bare));
    std::printf("as the preview's cache takes it %8.1f MB/s   %.2f x the bare reader\n", preview / 1e6,
                ratio(preview, bare));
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
