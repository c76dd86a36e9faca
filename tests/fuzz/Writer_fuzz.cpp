// The JWW writer fed with documents built from the input: every entity kind,
// block definitions, bound images, all nine versions and some others, texts
// of every length, counts and indexes now and then out of range.
//
// A document is either refused by the validation, before a byte is written
// and before any file exists, or written whole: the test reader walks the
// stream to its last byte and finds the objects, definitions and images the
// document asks for. Now and then the same document also goes through the
// file driver, which must leave exactly the streamed bytes or no file at all.
// The sizes of its entity lists worked out without writing them are the
// sizes the writer writes.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.hpp"
#include "jww/Driver.hpp"
#include "jww/Writer.hpp"
#include "support/JwwReader.hpp"
#include "support/TempDir.hpp"
#include "sys/Files.hpp"
#include "text/ShiftJis.hpp"

namespace {

using namespace zorvik;
using namespace zorvik::jww;

constexpr std::string_view kImagePrefix = "^@BM%temp%";

// A few tiny image files in a folder made once for the whole run. The last
// name is 表.bmp, whose second byte is a backslash.
const std::array<std::string, 6> kImageNames = {"a.bmp", "pic.bmp", "PICTURE.BMP", "empty.bmp", "big.bmp",
                                                "\x95\x5C.bmp"};
const std::array<std::size_t, 6> kImageSizes = {5, 100, 2048, 0, 5000, 7};

struct Images {
  test::TempDir dir;
  std::string folder = dir.folder();
  std::array<std::string, 6> contents;
  Images() {
    for (std::size_t i = 0; i < kImageNames.size(); ++i) {
      for (std::size_t k = 0; k < kImageSizes[i]; ++k) contents[i] += static_cast<char>('A' + (k * 7 + i) % 26);
      sys::OutputFile file(sys::NativePath(folder + kImageNames[i]), false);
      file.Write(contents[i].data(), contents[i].size());
      file.Close();
    }
  }
};

Images& TheImages() {
  static Images images;
  return images;
}

class Builder {
 public:
  explicit Builder(FuzzedDataProvider& in) : in_(in) {}

  // One time in outOf; never once the input is used up (the provider gives
  // the lowest value then), so that short inputs make plain documents.
  bool Chance(int outOf) { return in_.ConsumeIntegralInRange(1, outOf) == outOf; }
  std::int32_t Int() { return in_.ConsumeIntegral<std::int32_t>(); }
  std::int32_t Small(std::int32_t low, std::int32_t high) { return in_.ConsumeIntegralInRange(low, high); }

  double Real() {
    if (!Chance(4)) return static_cast<double>(Small(-1000, 1000)) / 4;
    const std::uint64_t bits = in_.ConsumeIntegral<std::uint64_t>();  // NaN and infinities included
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }

  // Mostly short texts of any bytes; now and then one at a length where the
  // archive's length prefix changes form.
  std::string MakeText() {
    if (Chance(12)) {
      static constexpr std::size_t kLengths[] = {254, 255, 256, 511, 512, 65533, 65534, 65535, 70000};
      const std::size_t n = kLengths[Small(0, std::size(kLengths) - 1)];
      return std::string(n, static_cast<char>(in_.ConsumeIntegral<std::uint8_t>()));
    }
    return in_.ConsumeRandomLengthString(64);
  }

  // Mostly the values where the writer converts or limits, else any value.
  std::uint8_t PenStyle() {
    static constexpr std::uint8_t kStyles[] = {0, 1, 5, 9, 10, 11, 19, 20, 30, 31, 35, 45, 46, 62, 63, 100, 200};
    return Chance(3) ? in_.ConsumeIntegral<std::uint8_t>() : kStyles[Small(0, std::size(kStyles) - 1)];
  }
  std::uint16_t PenColor() {
    static constexpr std::uint16_t kColors[] = {0, 1, 2, 9, 10, 11, 100, 101, 103, 116, 117, 356, 357, 500};
    return Chance(3) ? in_.ConsumeIntegral<std::uint16_t>() : kColors[Small(0, std::size(kColors) - 1)];
  }
  std::uint16_t Limited(std::uint16_t edge) {
    return Chance(3) ? in_.ConsumeIntegral<std::uint16_t>() : static_cast<std::uint16_t>(edge + Small(-2, 2));
  }

  Attributes Attr() {
    Attributes a;
    a.Group = Chance(2) ? 0 : Int();
    a.PenStyle = PenStyle();
    a.PenColor = PenColor();
    a.PenWidth = Limited(30000);
    a.Layer = Limited(15);
    a.LayerGroup = Limited(15);
    a.Flags = in_.ConsumeIntegral<std::uint16_t>();
    return a;
  }

  Line MakeLine() {
    Line e;
    e.Attr = Attr();
    for (double* f : {&e.StartX, &e.StartY, &e.EndX, &e.EndY}) *f = Real();
    return e;
  }

  Point MakePoint() {
    Point e;
    e.Attr = Attr();
    if (Chance(3)) e.Attr.PenStyle = 100;
    e.X = Real();
    e.Y = Real();
    e.Temporary = Small(-1, 2);
    e.Code = Int();
    e.Angle = Real();
    e.Scale = Real();
    return e;
  }

  // Texts refer to the bound images now and then, by a name in any case or
  // a part of one.
  std::string TextContent() {
    if (!Chance(3)) return MakeText();
    std::string name = Chance(4) ? MakeText() : kImageNames[Small(0, kImageNames.size() - 1)];
    if (Chance(2)) name = name.substr(0, Small(0, name.size()));
    if (Chance(3)) name = text::UpperCase(name);
    return std::string(kImagePrefix) + name + (Chance(6) ? "" : "," + MakeText());
  }

  Text TextRecord() {
    Text e;
    e.Attr = Attr();
    for (double* f : {&e.StartX, &e.StartY, &e.EndX, &e.EndY}) *f = Real();
    e.TextType = Int();
    for (double* f : {&e.SizeX, &e.SizeY, &e.Spacing, &e.Angle}) *f = Real();
    e.FontName = MakeText();
    e.Text = TextContent();
    return e;
  }

  Dimension MakeDimension() {
    Dimension e;
    e.Attr = Attr();
    e.Line = MakeLine();
    e.Text = TextRecord();
    e.SxfMode = Chance(2) ? 0 : in_.ConsumeIntegral<std::uint16_t>();
    e.AuxLine1 = MakeLine();
    e.AuxLine2 = MakeLine();
    e.AuxPoint1 = MakePoint();
    e.AuxPoint2 = MakePoint();
    e.AuxPoint3 = MakePoint();
    e.AuxPoint4 = MakePoint();
    return e;
  }

  // Arrays of zero to a few records each, then an entity list into them.
  // Returns the length of the list.
  std::int32_t Entities(EntityArrays& a) {
    for (int n = Small(0, 3); n > 0; --n) a.Lines.push_back(MakeLine());
    for (int n = Small(0, 2); n > 0; --n) {
      Arc e;
      e.Attr = Attr();
      for (double* f : {&e.CenterX, &e.CenterY, &e.Radius, &e.StartAngle, &e.ArcAngle, &e.TiltAngle, &e.Flatness})
        *f = Real();
      e.FullCircle = Small(-1, 2);
      a.Arcs.push_back(e);
    }
    for (int n = Small(0, 2); n > 0; --n) a.Points.push_back(MakePoint());
    for (int n = Small(0, 3); n > 0; --n) a.Texts.push_back(TextRecord());
    for (int n = Small(0, 2); n > 0; --n) a.Dimensions.push_back(MakeDimension());
    for (int n = Small(0, 2); n > 0; --n) {
      Solid e;
      e.Attr = Attr();
      if (Chance(3)) e.Attr.PenColor = 10;
      for (double* f : {&e.StartX, &e.StartY, &e.EndX, &e.EndY, &e.Point2X, &e.Point2Y, &e.Point3X, &e.Point3Y})
        *f = Real();
      e.Color = Int();
      a.Solids.push_back(e);
    }
    for (int n = Small(0, 2); n > 0; --n) {
      BlockInsert e;
      e.Attr = Attr();
      for (double* f : {&e.X, &e.Y, &e.ScaleX, &e.ScaleY, &e.Angle}) *f = Real();
      e.BlockNumber = Int();
      a.Blocks.push_back(e);
    }

    for (int n = Small(0, 12); n > 0; --n) {
      EntityRef ref;
      ref.Kind = Chance(12) ? Small(-1, 9) : Small(entLine, entBlock);
      const std::size_t length = EntityArrayLength(a, ref.Kind);
      if (length == 0 && !Chance(8)) continue;
      ref.Index = length == 0 || Chance(12) ? Small(-1, static_cast<std::int32_t>(length) + 1)
                                            : Small(0, static_cast<std::int32_t>(length) - 1);
      a.EntityList.push_back(ref);
    }
    return Count(a.EntityList.size());
  }

  // A count for an array: mostly its length, sometimes one off or any value.
  std::int32_t Count(std::size_t length) {
    const auto n = static_cast<std::int32_t>(length);
    if (!Chance(10)) return n;
    return Chance(3) ? Int() : n + Small(-2, 1);
  }

  std::int32_t Version() {
    if (Chance(16)) return Chance(2) ? Int() : Small(219, 701);
    return kVersions[Small(0, kVersions.size() - 1)];
  }

  // Names and a few values in the settings tables; now and then a table
  // one entry short.
  void Tables(Document& doc) {
    SizeDocumentTables(doc);
    for (int n = Small(0, 6); n > 0; --n) {
      switch (Small(0, 3)) {
        case 0: doc.Layers[Small(0, kLayerCount - 1)].Name = MakeText(); break;
        case 1: doc.LayerGroups[Small(0, kLayerGroupCount - 1)].Name = MakeText(); break;
        case 2: doc.ColorsEx[Small(0, kColorExCount - 1)].Name = MakeText(); break;
        case 3: doc.LineTypesEx[Small(0, kLineTypeExCount - 1)].Name = MakeText(); break;
      }
    }
    doc.LayerGroups[Small(0, kLayerGroupCount - 1)].Scale = Real();
    doc.Colors[Small(0, kColorCount - 1)].ScreenColor = Int();
    doc.LineTypesEx[Small(0, kLineTypeExCount - 1)].Segments = Int();
    if (Chance(20)) {
      switch (Small(0, 8)) {
        case 0: doc.LayerGroups.pop_back(); break;
        case 1: doc.Layers.pop_back(); break;
        case 2: doc.Colors.pop_back(); break;
        case 3: doc.LineTypes.pop_back(); break;
        case 4: doc.RandomLines.pop_back(); break;
        case 5: doc.DoubleLineTypes.pop_back(); break;
        case 6: doc.TextTypes.pop_back(); break;
        case 7: doc.ColorsEx.pop_back(); break;
        case 8: doc.LineTypesEx.pop_back(); break;
      }
    }
  }

  void FillHeader(Header& h) {
    h.Signature = Chance(8) ? MakeText() : "JwwData.";
    h.Memo = Chance(2) ? std::string() : MakeText();
    h.DataVersion = Chance(2) ? 0 : (Chance(2) ? kVersions[Small(0, kVersions.size() - 1)] : Int());
    h.PaperSize = Int();
    h.MaxDrawWidth = Chance(2) ? Small(-160, 110) : Int();
    h.PrintHideDisplayOnly = Chance(2) ? Small(0, 2) : Int();
    h.PrintHideDisplayOnlyTens = Chance(2) ? Small(-1, 3) : Int();
    h.ZoomJumpScale[Small(0, 7)] = Real();
    h.ParallelSpacing[Small(0, 9)] = Real();
  }

  // Image names from the folder and others (no separators, so that every
  // name stays inside the folder); now and then the list's count is off.
  void BindImages(Document& doc) {
    doc.BindImageFolder = TheImages().folder;
    doc.EmbedBindImages = !Chance(4);
    for (int n = Small(0, 5); n > 0; --n) {
      BoundImage image;
      if (Chance(5)) {
        image.Name = in_.ConsumeRandomLengthString(12);
        std::erase_if(image.Name, [](char c) { return c == '/' || c == '\\' || c == '\0'; });
      } else {
        image.Name = kImageNames[Small(0, kImageNames.size() - 1)];
      }
      image.Used = Chance(2);
      doc.BindImages.push_back(image);
    }
  }

  // A long run of one object pushes the running numbers past the bounds of
  // the short list count and the short class reference; a line after the run
  // introduces its class with a number beyond them.
  void LongRun(Document& doc) {
    static constexpr std::int32_t kRuns[] = {32765, 32766, 65533, 65534, 65535};
    const EntityRef point{entPoint, static_cast<std::int32_t>(doc.Points.size())};
    doc.Points.push_back(MakePoint());
    doc.EntityList.insert(doc.EntityList.begin(), kRuns[Small(0, std::size(kRuns) - 1)], point);
    doc.EntityList.push_back({entLine, static_cast<std::int32_t>(doc.Lines.size())});
    doc.Lines.push_back(MakeLine());
    doc.Header.EntityCount = static_cast<std::int32_t>(doc.EntityList.size());
  }

  Document MakeDocument(std::int32_t& version) {
    Document doc;
    version = Version();
    Tables(doc);
    FillHeader(doc.Header);
    doc.Header.EntityCount = Entities(doc);
    const int defs = Small(0, 3);
    for (int j = 0; j < defs; ++j) {
      BlockDefinition def;
      def.Attr = Attr();
      def.Number = Int();
      def.Referenced = Small(0, 1);
      def.Time = Int();
      def.Name = MakeText();
      def.EntityCount = Entities(def);
      if (def.EntityCount > 0 && Chance(8)) def.EntityCount = Small(0, def.EntityCount);  // fewer than the list
      doc.BlockDefs.push_back(std::move(def));
    }
    doc.Header.BlockDefCount = Count(doc.BlockDefs.size());
    BindImages(doc);
    if (Chance(256)) LongRun(doc);
    return doc;
  }

 private:
  FuzzedDataProvider& in_;
};

// What the document asks for, worked out here on its own.

bool Expanded(const Document& doc, std::int32_t version, const Dimension& dim) {
  return version < kVersion420 && doc.Header.DataVersion >= kVersion420 && dim.SxfMode != 0;
}

std::size_t ObjectCount(const Document& doc, std::int32_t version, const EntityArrays& a, std::int32_t count) {
  std::size_t n = static_cast<std::size_t>(count);
  for (std::int32_t i = 0; i < count; ++i) {
    const EntityRef& ref = a.EntityList[static_cast<std::size_t>(i)];
    if (ref.Kind == entDimension && Expanded(doc, version, a.Dimensions[static_cast<std::size_t>(ref.Index)])) n += 6;
  }
  return n;
}

void MarkReferences(const Document& doc, const std::vector<Text>& texts, std::vector<bool>& used) {
  for (const Text& text : texts) {
    const std::string& s = text.Text;
    if (s.size() <= kImagePrefix.size() || !s.starts_with(kImagePrefix)) continue;
    const std::size_t comma = s.find(',', kImagePrefix.size());
    if (comma == std::string::npos || comma == kImagePrefix.size()) continue;
    const std::string name = text::UpperCase(s.substr(kImagePrefix.size(), comma - kImagePrefix.size()));
    for (std::size_t i = 0; i < doc.BindImages.size(); ++i) {
      if (text::UpperCase(doc.BindImages[i].Name).starts_with(name)) {
        used[i] = true;
        break;
      }
    }
  }
}

// The images the file must carry, in list order: referred to by a text, in
// the folder, and embedding switched on.
std::vector<std::size_t> ExpectedImages(const Document& doc) {
  std::vector<bool> used(doc.BindImages.size());
  MarkReferences(doc, doc.Texts, used);
  for (const BlockDefinition& def : doc.BlockDefs) MarkReferences(doc, def.Texts, used);
  std::vector<std::size_t> images;
  for (std::size_t i = 0; i < used.size(); ++i)
    if (doc.EmbedBindImages && used[i] && sys::FileExists(doc.BindImageFolder / sys::NativePath(doc.BindImages[i].Name)))
      images.push_back(i);
  return images;
}

std::string ImageContent(const std::string& name) {
  const Images& images = TheImages();
  for (std::size_t i = 0; i < kImageNames.size(); ++i)
    if (kImageNames[i] == name) return images.contents[i];
  return test::ReadFileBytes(sys::NativePath(images.folder + name));
}

void CheckDrawing(const Document& doc, std::int32_t version, const std::string& bytes) {
  test::ReadDrawing d;
  try {
    d = test::ReadJww(bytes);
  } catch (const test::ReadError& e) {
    std::fprintf(stderr, "the reader stops: %s\n", e.what());
    FUZZ_CHECK(!"written stream is readable to its last byte");
  }
  FUZZ_CHECK(d.version == version);
  FUZZ_CHECK(d.entities.size() == ObjectCount(doc, version, doc, doc.Header.EntityCount));
  FUZZ_CHECK(d.blockDefs.size() == static_cast<std::size_t>(doc.Header.BlockDefCount));
  for (std::size_t j = 0; j < d.blockDefs.size(); ++j) {
    const BlockDefinition& def = doc.BlockDefs[j];
    FUZZ_CHECK(d.blockDefs[j].members.size() == ObjectCount(doc, version, def, def.EntityCount));
  }
  FUZZ_CHECK(d.hasImageSection == (version >= kVersion700));
  if (version >= kVersion700) {
    const auto expected = ExpectedImages(doc);
    FUZZ_CHECK(d.images.size() == expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
      const std::string& name = doc.BindImages[expected[k]].Name;
      FUZZ_CHECK(d.images[k].name == name);
      FUZZ_CHECK(d.images[k].content == ImageContent(name));
      FUZZ_CHECK(doc.BindImages[expected[k]].Used);
    }
  }
}

// The bytes EntityListBytes works out for the drawing's list and for each
// definition's members, against those the writer writes for them; where the
// writer refuses a list, the count refuses it with the same words.
void CheckListBytes(const Document& doc, std::int32_t version) {
  const auto check = [&](const EntityArrays& arrays, std::int32_t count) {
    std::string written, counted;
    std::uint64_t bytes = 0;
    try {
      MemorySink sink;
      Archive ar(sink);
      BodyContext cx{ar, version, doc.Header.DataVersion, {}};
      WriteListCount(ar, ListCount(cx, arrays, count));
      WriteEntities(cx, arrays, count);
      ar.Flush();
      bytes = sink.bytes.size();
    } catch (const std::exception& e) {
      written = e.what();
    }
    try {
      FUZZ_CHECK(EntityListBytes(arrays, count, version, doc.Header.DataVersion) == bytes);
    } catch (const std::exception& e) {
      counted = e.what();
    }
    FUZZ_CHECK(counted == written);
  };
  check(doc, doc.Header.EntityCount);
  for (const BlockDefinition& def : doc.BlockDefs) check(def, def.EntityCount);
}

// The file driver on the same document: the streamed bytes, or nothing left
// behind (neither the drawing nor its temporary file). A write that fails at
// byte cut leaves the earlier drawing as it was.
void CheckFile(Document& doc, std::int32_t version, bool refused, const std::string& streamed, std::uint64_t cut) {
  const std::string path = TheImages().folder + "out.jww";
  const std::filesystem::path native = sys::NativePath(path);
  sys::RemoveFile(native);
  std::string error;
  const bool written = WriteJwwFile(doc, native, version, &error);
  FUZZ_CHECK(written == !refused);
  if (written) {
    FUZZ_CHECK(test::ReadFileBytes(native) == streamed);
    cut %= streamed.size();
    const bool again = WriteJwwFileWith(doc, native, version, &error, [cut](ByteSink& file) {
      return std::make_unique<FailingSink>(file, cut);
    });
    FUZZ_CHECK(!again && !error.empty());
    FUZZ_CHECK(test::ReadFileBytes(native) == streamed);
    sys::RemoveFile(native);
  } else {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(!sys::FileExists(native));
  }
  // Nothing but the images: no temporary file stays.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(native.parent_path())) ++files;
  FUZZ_CHECK(files == kImageNames.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Builder build(in);
  std::int32_t version = 0;
  Document doc = build.MakeDocument(version);
  const bool throughFile = build.Chance(8);
  const auto cut = static_cast<std::uint64_t>(build.Int());

  CheckListBytes(doc, version);

  std::vector<bool> usedBefore;
  for (const auto& image : doc.BindImages) usedBefore.push_back(image.Used);

  bool refused = false;
  try {
    ValidateDocument(doc, version);
  } catch (const JwwError& e) {
    FUZZ_CHECK(*e.what() != '\0');
    refused = true;
  }

  MemorySink sink;
  if (refused) {
    bool raised = false;
    try {
      WriteJwwStream(doc, sink, version);
    } catch (const JwwError&) {
      raised = true;
    }
    FUZZ_CHECK(raised && sink.bytes.empty());
  } else {
    WriteJwwStream(doc, sink, version);  // any exception here ends the run as a crash
    CheckDrawing(doc, version, sink.bytes);
    if (version < kVersion700)
      for (std::size_t i = 0; i < doc.BindImages.size(); ++i) FUZZ_CHECK(doc.BindImages[i].Used == usedBefore[i]);
  }
  if (throughFile) CheckFile(doc, version, refused, sink.bytes, cut);
  return 0;
}
