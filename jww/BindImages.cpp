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

void MarkReferences(Document& doc, const std::vector<Text>& texts) {
  for (const Text& text : texts) {
    const std::string name = ReferencedImage(text.Text);
    if (name.empty()) continue;
    for (BoundImage& image : doc.BindImages) {
      if (text::UpperCase(image.Name).starts_with(name)) {
        image.Used = true;
        break;
      }
    }
  }
}

}  // namespace

void MarkUsedImages(Document& doc) {
  for (BoundImage& image : doc.BindImages) image.Used = false;
  MarkReferences(doc, doc.Texts);
  for (const BlockDefinition& def : doc.BlockDefs) MarkReferences(doc, def.Texts);
  for (BoundImage& image : doc.BindImages) {
    if (!doc.EmbedBindImages || (image.Used && !sys::FileExists(doc.BindImageFolder / sys::NativePath(image.Name)))) image.Used = false;
  }
}

void WriteBindImages(Archive& ar, const Document& doc) {
  std::uint64_t count = 0;
  for (const BoundImage& image : doc.BindImages) count += image.Used;
  if (count > 0xFFFFFFFFu) throw JwwError("too many bound images for one JWW file");
  ar.WriteU32(static_cast<std::uint32_t>(count));

  std::array<char, 2048> buffer;
  for (const BoundImage& image : doc.BindImages) {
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
