// Bound images: from version 700 on, image files that texts of the drawing
// refer to as "^@BM%temp%" + name + "," are copied into the end of the file.
#include <array>
#include <string>

#include "jww/ImageText.hpp"
#include "jww/Writer.hpp"
#include "sys/Files.hpp"
#include "text/Encoding.hpp"
#include "text/ShiftJis.hpp"

namespace zorvik::jww {
namespace {

// The upper-cased image name a text refers to, or empty.
std::string ReferencedImage(const std::string& text) { return text::UpperCase(BoundImageName(text)); }

void MarkReferences(Document& doc, const std::vector<Text>& texts, std::int32_t textCount) {
  for (std::int32_t t = 0; t < textCount; ++t) {
    const std::string name = ReferencedImage(texts.at(static_cast<std::size_t>(t)).Text);
    if (name.empty()) continue;
    for (std::int32_t i = 0; i < doc.BindImageCount; ++i) {
      BoundImage& image = doc.BindImages.at(static_cast<std::size_t>(i));
      if (text::UpperCase(image.Name).starts_with(name)) {
        image.Used = true;
        break;
      }
    }
  }
}

}  // namespace

void MarkUsedImages(Document& doc) {
  for (std::int32_t i = 0; i < doc.BindImageCount; ++i) doc.BindImages.at(static_cast<std::size_t>(i)).Used = false;
  MarkReferences(doc, doc.Texts, doc.TextCount);
  for (std::int32_t j = 0; j < doc.BlockDefArrayCount; ++j) {
    const BlockDefinition& def = doc.BlockDefs.at(static_cast<std::size_t>(j));
    MarkReferences(doc, def.Texts, def.TextCount);
  }
  for (std::int32_t i = 0; i < doc.BindImageCount; ++i) {
    BoundImage& image = doc.BindImages.at(static_cast<std::size_t>(i));
    if (!doc.EmbedBindImages || (image.Used && !sys::FileExists(doc.BindImageFolder / sys::NativePath(image.Name)))) image.Used = false;
  }
}

void WriteBindImages(Archive& ar, const Document& doc) {
  std::uint32_t count = 0;
  for (std::int32_t i = 0; i < doc.BindImageCount; ++i) count += doc.BindImages.at(static_cast<std::size_t>(i)).Used;
  ar.WriteU32(count);

  std::array<char, 2048> buffer;
  for (std::int32_t i = 0; i < doc.BindImageCount; ++i) {
    const BoundImage& image = doc.BindImages.at(static_cast<std::size_t>(i));
    if (!image.Used) continue;
    const std::filesystem::path path = doc.BindImageFolder / sys::NativePath(image.Name);
    ar.WriteCString(image.Name);
    sys::InputFile file(path);
    const std::uint64_t size = file.Size();
    if (size > 0xFFFFFFFFu) throw JwwError("image " + sys::Utf8Path(path) + " is too large to bind");
    ar.WriteU32(static_cast<std::uint32_t>(size));
    for (std::uint64_t left = size; left > 0;) {
      const std::size_t piece = left < buffer.size() ? static_cast<std::size_t>(left) : buffer.size();
      if (file.Read(buffer.data(), piece) != piece) throw JwwError("image " + sys::Utf8Path(path) + " changed while it was read");
      ar.WriteBytes(buffer.data(), piece);
      left -= piece;
    }
    // The file must end where its size said: the output claims exactly that.
    if (file.Read(buffer.data(), 1) != 0) throw JwwError("image " + sys::Utf8Path(path) + " changed while it was read");
  }
}

}  // namespace zorvik::jww
