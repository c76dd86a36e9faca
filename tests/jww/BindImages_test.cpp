// Bound images: which images the drawing's texts mark, the section that
// carries them from 700 on, and images that change while they are copied.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "jww/Writer.hpp"
#include "support/Documents.hpp"
#include "support/JwwReader.hpp"
#include "support/TempDir.hpp"
#include "sys/Files.hpp"

namespace zorvik::jww {
namespace {

namespace fs = std::filesystem;
using test::Hex;

// Byte i is (i * 7 + seed) % 251, so seed 1 starts 1, 8, 15. The pattern repeats only after 251
// bytes, and the small seeds used here give different bytes at every position, so an image cut,
// shifted or swapped with another shows up in a comparison.
std::string Content(std::size_t size, int seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(seed)) % 251);
  return bytes;
}

// A drawing whose image folder is a temporary folder, embedding switched on.
struct ImageDrawing {
  // The folder is declared before the document because the constructor takes the image folder's
  // path from it.
  test::TempDir dir;
  Document doc = test::SizedDocument();

  ImageDrawing() {
    doc.BindImageFolder = dir.folder();
    doc.EmbedBindImages = true;
  }
  // An entry of the list, with its file when content is given.
  void Image(const std::string& name, const std::string* content) {
    // The flag starts false and is left for a write to set. With a null content the entry is
    // listed but no file is made, which is how the missing-image case is built; an empty string
    // still makes a file of zero bytes.
    doc.BindImages.push_back({name, false});
    if (content) test::WriteFileBytes(doc.BindImageFolder / sys::NativePath(name), *content);
  }
  // A string literal, even "", picks this overload, while nullptr picks the pointer one, as a
  // pointer conversion ranks above building a string.
  void Image(const std::string& name, const std::string& content) { Image(name, &content); }
  void Reference(const std::string& text) { test::AddText(doc, text); }
  // The flags in list order. They are results of a write, so call this after Embedded() or
  // FileBytes(); before that it shows only what the test put there.
  std::vector<bool> Used() const {
    std::vector<bool> used;
    for (const BoundImage& image : doc.BindImages) used.push_back(image.Used);
    return used;
  }
  // Names of the embedded images, after a write at 700 walked to its end.
  std::vector<std::string> Embedded() {
    // The write also updates the Used flags of the document, so tests call this first and look at
    // the flags afterwards. The names come in the order of the section.
    std::vector<std::string> names;
    for (const test::ReadImage& image : test::ReadJww(test::FileBytes(doc, 700)).images) names.push_back(image.name);
    return names;
  }
};

// The section is a four-byte count, then for each image its name with a length prefix, a four-byte
// size and the raw bytes, all little-endian: 00 10 00 00 is 4096 and 88 13 00 00 is 5000. An image
// of zero bytes still gets its name and size.
TEST(BindImages, SizesAndContentOfThreeImages) {
  ImageDrawing d;
  const std::string four = Content(4096, 1), five = Content(5000, 2);
  d.Image("empty.bmp", "");
  d.Image("four.bmp", four);
  d.Image("five.bmp", five);
  d.Reference("^@BM%temp%empty.bmp,10");
  d.Reference("^@BM%temp%four.bmp,10");
  d.Reference("^@BM%temp%five.bmp,10");

  const std::string bytes = test::FileBytes(d.doc, 700);
  // The lengths passed to std::string keep the zero bytes, at which a plain literal would end. The
  // length prefix stands in a literal of its own because the e of "empty" and the f of "four" are
  // hex digits and would be read into the escape.
  const std::string section = std::string("\x03\x00\x00\x00", 4) + "\x09" "empty.bmp" + std::string(4, '\0') +
                              "\x08" "four.bmp" + std::string("\x00\x10\x00\x00", 4) + four +
                              "\x08" "five.bmp" + std::string("\x88\x13\x00\x00", 4) + five;
  ASSERT_GE(bytes.size(), section.size());
  // The section has to be the very end of the file, with nothing after the last image's content.
  EXPECT_TRUE(bytes.ends_with(section)) << Hex(bytes.substr(bytes.size() - section.size(), 40));
  const test::ReadDrawing read = test::ReadJww(bytes);
  ASSERT_EQ(read.images.size(), 3u);
  EXPECT_EQ(read.images[2].content, five);
  EXPECT_EQ(d.Used(), (std::vector<bool>{true, true, true}));
}

// The name runs from the prefix to the first comma and is compared, ignoring case, with the start
// of each entry's name; the first entry in list order that matches wins. So "pic" takes
// PICTURE.BMP, listed before PIC.BMP, while "pic.bmp" passes over it, since PICTURE.BMP does not
// begin that way.
TEST(BindImages, WhichTextsMarkWhichImages) {
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    std::vector<std::string> embedded;
  };
  // The folder holds PICTURE.BMP, PIC.BMP, a.bmp, "x ^m.bmp" and ア.BMP, in
  // this order in the list, then an entry whose file is missing.
  const Case cases[] = {
      {"no texts", {}, {}},
      {"prefix alone", {"^@BM%temp%"}, {}},
      {"prefix and comma: empty name", {"^@BM%temp%,10"}, {}},
      {"no comma", {"^@BM%temp%a.bmp"}, {}},
      {"prefix in another case", {"^@bm%TEMP%a.bmp,10"}, {}},
      {"image-insertion text of a drawing", {"^@BMa.bmp,10"}, {}},
      {"prefix not at the start", {" ^@BM%temp%a.bmp,10"}, {}},
      {"name in another case", {"^@BM%temp%A.BMP,10"}, {"a.bmp"}},
      {"name up to the first comma", {"^@BM%temp%a.bmp,10,20"}, {"a.bmp"}},
      {"name longer than the entry's", {"^@BM%temp%a.bmpx,10"}, {}},
      {"prefix of a name: the first entry that begins with it", {"^@BM%temp%pic,10"}, {"PICTURE.BMP"}},
      {"the whole name of the second", {"^@BM%temp%pic.bmp,10"}, {"PIC.BMP"}},
      {"one entry for several texts", {"^@BM%temp%a.bmp,1", "^@BM%temp%a.bmp,2", "^@BM%temp%A,3"}, {"a.bmp"}},
      {"list order, not text order", {"^@BM%temp%a.bmp,1", "^@BM%temp%pic.bmp,2"}, {"PIC.BMP", "a.bmp"}},
      {"blanks and ^m in a name as stored", {"^@BM%temp%x ^m,1"}, {"x ^m.bmp"}},
      {"two-byte name", {"^@BM%temp%\x83\x41.bmp,1"}, {"\x83\x41.BMP"}},
      // 0x83 0x61 is another character, whose second byte is a lower-case
      // "a" when read alone: upper-casing must leave it.
      {"second byte of a two-byte character is no letter", {"^@BM%temp%\x83\x61.bmp,1"}, {}},
      {"missing file", {"^@BM%temp%missing.bmp,1"}, {}},
  };
  for (const Case& c : cases) {
    // A new drawing for each case, so that neither texts nor flags carry over from the one before.
    ImageDrawing d;
    d.Image("PICTURE.BMP", Content(10, 1));
    d.Image("PIC.BMP", Content(20, 2));
    d.Image("a.bmp", Content(30, 3));
    d.Image("x ^m.bmp", Content(3, 4));
    d.Image("\x83\x41.BMP", Content(4, 5));
    d.Image("missing.bmp", nullptr);
    for (const std::string& text : c.texts) d.Reference(text);
    EXPECT_EQ(d.Embedded(), c.embedded) << c.name;
    // An entry is expected to be marked exactly when its image is embedded, so missing.bmp stays
    // unmarked although a text names it.
    std::vector<bool> used;
    for (const BoundImage& image : d.doc.BindImages)
      used.push_back(std::find(c.embedded.begin(), c.embedded.end(), image.Name) != c.embedded.end());
    EXPECT_EQ(d.Used(), used) << c.name;
  }
}

// The scan covers the drawing's texts, in the entity list or not, and the texts inside block
// definitions, but not the text a dimension carries.
TEST(BindImages, TextsScanned) {
  struct Case {
    const char* name;
    std::function<void(Document&)> place;  // puts the reference "^@BM%temp%a.bmp,1" somewhere
    bool embedded;
  };
  const auto reference = [] {
    Text t;
    t.Text = "^@BM%temp%a.bmp,1";
    return t;
  };
  const Case cases[] = {
      {"drawing's text", [&](Document& doc) { test::AddEntity(doc, reference()); }, true},
      {"text of the drawing not in the entity list", [&](Document& doc) { doc.Texts.push_back(reference()); },
       true},
      {"text of a dimension", [&](Document& doc) {
         Dimension dim;
         dim.Text = reference();
         test::AddEntity(doc, dim);
       },
       false},
      {"text of a block definition", [&](Document& doc) { test::AddMember(test::AddBlockDef(doc, "b"), reference()); },
       true},
      {"text of a definition that is not written", [&](Document& doc) {
         test::AddMember(test::AddBlockDef(doc, "b"), reference());
         // With a count of zero the definition stays out of the file, yet its text still marks the
         // image.
         doc.Header.BlockDefCount = 0;
       },
       true},
  };
  for (const Case& c : cases) {
    ImageDrawing d;
    d.Image("a.bmp", Content(5, 1));
    c.place(d.doc);
    // Embedded() has to run before the flag is read, because its write is what sets the flag.
    EXPECT_EQ(d.Embedded().size(), c.embedded ? 1u : 0u) << c.name;
    EXPECT_EQ(d.doc.BindImages[0].Used, c.embedded) << c.name;
  }
}

TEST(BindImages, SwitchedOffOrBelow700) {
  ImageDrawing d;
  d.Image("a.bmp", Content(5, 1));
  d.Image("b.bmp", Content(5, 2));
  d.Reference("^@BM%temp%a.bmp,1");
  // No text names b.bmp, so this flag is one that a recomputation would clear. It tells a write
  // that leaves the flags alone from one that recomputes them.
  d.doc.BindImages[1].Used = true;

  for (std::int32_t v : {220, 351, 420, 600}) {
    const test::ReadDrawing read = test::ReadJww(test::FileBytes(d.doc, v));
    EXPECT_FALSE(read.hasImageSection) << v;
    EXPECT_EQ(d.Used(), (std::vector<bool>{false, true})) << v << ": flags kept below 700";
  }

  d.doc.EmbedBindImages = false;
  const std::string bytes = test::FileBytes(d.doc, 700);
  // The last four bytes are the image count: with embedding off, a file at 700 still ends with the
  // section, holding a count of zero.
  EXPECT_EQ(Hex(bytes.substr(bytes.size() - 6)), "00 00 00 00 00 00") << "no definitions, no images";
  EXPECT_TRUE(test::ReadJww(bytes).images.empty());
  // Unlike the writes below 700, this one clears the flags, including the one set by hand on
  // b.bmp.
  EXPECT_EQ(d.Used(), (std::vector<bool>{false, false}));

  d.doc.EmbedBindImages = true;
  EXPECT_EQ(d.Embedded(), std::vector<std::string>{"a.bmp"});
  EXPECT_EQ(d.Used(), (std::vector<bool>{true, false})) << "recomputed on every write";
}

// Runs action when the first bytes reach the file.
std::unique_ptr<ByteSink> OnFirstWrite(ByteSink& file, std::function<void()> action) {
  // The sink keeps only a reference to the file's sink, which therefore has to outlive it.
  struct Sink : ByteSink {
    ByteSink& next;
    std::function<void()> action;
    Sink(ByteSink& n, std::function<void()> a) : next(n), action(std::move(a)) {}
    void Write(const char* data, std::size_t size) override {
      // The exchange empties the member before the action is called, so later writes skip it. It
      // runs ahead of the forwarding below, so the change is made before any byte has gone on to
      // the file.
      if (action) std::exchange(action, nullptr)();
      next.Write(data, size);
    }
  };
  return std::make_unique<Sink>(file, std::move(action));
}

// The images are read before the write starts: what happens to their files
// once the first byte reaches the drawing's file changes nothing in it, and
// by then the writer has closed them (Windows removes only a closed file).
TEST(BindImages, ImagesAreReadBeforeTheWriteStarts) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder)> change;
  };
  const Case cases[] = {
      {"image cut short", [](const fs::path& f) { fs::resize_file(f / "big.bmp", 100); }},
      {"image grown", [](const fs::path& f) { test::WriteFileBytes(f / "big.bmp", Content(300000, 9)); }},
      {"both images removed", [](const fs::path& f) { EXPECT_TRUE(fs::remove(f / "big.bmp") && fs::remove(f / "small.bmp")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageDrawing d;
    const std::string big = Content(200000, 1), small = Content(10, 2);
    d.Image("big.bmp", big);
    d.Image("small.bmp", small);
    d.Reference("^@BM%temp%big.bmp,1");
    d.Reference("^@BM%temp%small.bmp,1");
    std::string error;
    // The action refers to the case and the drawing of this loop turn, which is sound because it
    // runs inside this call, while both still exist.
    ASSERT_TRUE(WriteJwwFileWith(d.doc, d.dir.folder() + "X.JWW", 700, &error, [&](ByteSink& file) {
      return OnFirstWrite(file, [&] { c.change(d.dir.path()); });
    })) << error;
    const test::ReadDrawing read = test::ReadJww(test::ReadFileBytes(d.dir.path() / "X.JWW"));
    ASSERT_EQ(read.images.size(), 2u);
    EXPECT_EQ(read.images[0].content, big);
    EXPECT_EQ(read.images[1].content, small);
  }
}

// An image that cannot be bound (more than the 4 GiB a size can say; a hole
// on the disk) fails the write with its name, before any file is made.
TEST(BindImages, AnImageTooLargeFailsTheWriteBeforeAnyFile) {
  ImageDrawing d;
  d.Image("small.bmp", Content(10, 2));
  d.Image("huge.bmp", "");
  // The size is 4,294,967,297 bytes, above the 4,294,967,295 that four bytes can hold. The shift
  // is done in 64 bits because it would overflow an int.
  fs::resize_file(d.dir.path() / "huge.bmp", (std::uint64_t{1} << 32) + 1);
  d.Reference("^@BM%temp%small.bmp,1");
  d.Reference("^@BM%temp%huge.bmp,1");
  // The older content at the target path shows afterwards whether the failed write touched the
  // file.
  test::WriteFileBytes(d.dir.path() / "X.JWW", "previous");
  std::string error;
  bool created = false;
  // The callback only records that it was reached; the flag staying false proves that the write
  // gave up before asking for a sink.
  EXPECT_FALSE(WriteJwwFileWith(d.doc, d.dir.folder() + "X.JWW", 700, &error, [&](ByteSink&) {
    created = true;
    return std::unique_ptr<ByteSink>();
  }));
  EXPECT_FALSE(created);
  EXPECT_EQ(error, "image " + sys::Utf8Path(d.dir.path() / "huge.bmp") + " is too large to bind");
  EXPECT_EQ(test::ReadFileBytes(d.dir.path() / "X.JWW"), "previous");
  fs::remove(d.dir.path() / "huge.bmp");
}

// The same wrapper as in the test of changing images, with an action that does nothing, so this
// covers the plain path: 200,000 bytes pass through and come back unaltered.
TEST(BindImages, UnchangedImagesLargerThanTheBufferArriveWhole) {
  ImageDrawing d;
  const std::string big = Content(200000, 1);
  d.Image("big.bmp", big);
  d.Reference("^@BM%temp%big.bmp,1");
  const std::string path = d.dir.folder() + "X.JWW";
  std::string error;
  ASSERT_TRUE(WriteJwwFileWith(d.doc, path, 700, &error, [&](ByteSink& file) {
    return OnFirstWrite(file, [] {});
  })) << error;
  const test::ReadDrawing read = test::ReadJww(test::ReadFileBytes(d.dir.path() / "X.JWW"));
  ASSERT_EQ(read.images.size(), 1u);
  EXPECT_EQ(read.images[0].content, big);
}

}  // namespace
}  // namespace zorvik::jww
