// Bound images: from version 700 on, image files that texts of the drawing
// refer to as "^@BM%temp%" + name + "," are copied into the end of the file.
#include <string>
#include <vector>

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

void MarkUsedImages(Document& doc) {
  for (BoundImage& image : doc.BindImages) image.Used = false;
  MarkReferences(doc, doc.Texts);
  for (const BlockDefinition& def : doc.BlockDefs) MarkReferences(doc, def.Texts);
  for (BoundImage& image : doc.BindImages) {
    if (!doc.EmbedBindImages || (image.Used && !sys::FileExists(doc.BindImageFolder / sys::NativePath(image.Name)))) image.Used = false;
  }
}

// The whole file, which must end where its size said when it was opened:
// the output claims exactly that size.
std::string ReadImage(const std::filesystem::path& path) {
  sys::InputFile file(path);
  const std::uint64_t size = file.Size();
  if (size > 0xFFFFFFFFu) throw JwwError("image " + sys::Utf8Path(path) + " is too large to bind");
  std::string bytes(static_cast<std::size_t>(size), '\0');
  char past = 0;
  if (file.Read(bytes.data(), bytes.size()) != bytes.size() || file.Read(&past, 1) != 0)
    throw JwwError("image " + sys::Utf8Path(path) + " changed while it was read");
  return bytes;
}

}  // namespace

std::vector<BoundImageData> ReadBindImages(Document& doc, std::int32_t version) {
  std::vector<BoundImageData> images;
  if (!HasBindImages(version)) return images;
  MarkUsedImages(doc);
  for (const BoundImage& image : doc.BindImages)
    if (image.Used) images.push_back({image.Name, ReadImage(doc.BindImageFolder / sys::NativePath(image.Name))});
  return images;
}

void WriteBindImages(Archive& ar, const std::vector<BoundImageData>& images) {
  if (images.size() > 0xFFFFFFFFu) throw JwwError("too many bound images for one JWW file");
  ar.WriteU32(static_cast<std::uint32_t>(images.size()));
  for (const BoundImageData& image : images) {
    ar.WriteCString(image.Name);
    ar.WriteU32(static_cast<std::uint32_t>(image.Bytes.size()));
    ar.WriteBytes(image.Bytes.data(), image.Bytes.size());
  }
}

}  // namespace zorvik::jww
