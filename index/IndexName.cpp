#include "index/IndexName.hpp"

#include <array>
#include <string>
#include <vector>

#include "index/IndexDrawing.hpp"
#include "jww/ImageText.hpp"
#include "sys/Files.hpp"
#include "text/Encoding.hpp"
#include "text/ShiftJis.hpp"

namespace zorvik::index {
namespace {

constexpr std::size_t kMaxComponent = 255;

bool HasBadCharacter(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (text::IsLeadByte(c)) {
      ++i;  // a second byte may be 0x5C or 0x7C and is still part of its character
      continue;
    }
    if (c < 0x20 || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) return true;
  }
  return false;
}

// Windows takes these as devices whatever the extension, ignoring the
// letter case and blanks before the extension.
bool IsReservedName(std::string_view name) {
  std::string base = text::UpperCase(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  for (std::string_view device : kDevices)
    if (base == device) return true;
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' && base[3] <= '9';
}

// Bytes of the UTF-8 character that starts with lead; a stray byte counts as one.
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Blanks, full-width blanks and control characters at the end of a UTF-8 text.
std::string_view WithoutTrailingBlanks(std::string_view utf8) {
  constexpr std::string_view kFullWidthBlank = "\xE3\x80\x80";
  while (!utf8.empty()) {
    const auto last = static_cast<unsigned char>(utf8.back());
    if (last == ' ' || last < 0x20 || last == 0x7F)
      utf8.remove_suffix(1);
    else if (utf8.ends_with(kFullWidthBlank))
      utf8.remove_suffix(kFullWidthBlank.size());
    else
      break;
  }
  return utf8;
}

}  // namespace

std::string IndexNameTyped(std::string_view typed) {
  const std::string_view name = WithoutTrailingBlanks(typed);
  constexpr std::string_view kEnding = ".JWW";
  if (name.size() >= kEnding.size() && text::UpperCase(name.substr(name.size() - kEnding.size())) == kEnding)
    return std::string(name.substr(0, name.size() - kEnding.size()));
  return std::string(typed);
}

std::optional<std::string> ExactShiftJis(std::string_view utf8) {
  auto sjis = text::Utf8ToSjis(utf8);
  if (!sjis || text::SjisToUtf8(*sjis) != utf8) return std::nullopt;
  return sjis;
}

std::string CharacterShiftJisLacks(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const std::string_view character = utf8.substr(i, Utf8Length(static_cast<unsigned char>(utf8[i])));
    if (!ExactShiftJis(character)) return std::string(character);
    i += character.size();
  }
  return {};
}

NameProblem CheckIndexName(std::string_view name, const std::filesystem::path& folder) {
  if (text::StripBlanks(name).empty()) return NameProblem::Blank;
  if (HasBadCharacter(name)) return NameProblem::BadCharacter;
  if (IsReservedName(name)) return NameProblem::Reserved;
  // In the system's own units: UTF-16 on Windows, bytes of UTF-8 elsewhere.
  const std::filesystem::path file = sys::NativePath(std::string(name) + ".JWW");
  if (file.native().size() > kMaxComponent) return NameProblem::TooLong;
  // The backup's path is as long.
  if (!folder.empty() && !sys::WithinPathLimit(folder / file)) return NameProblem::TooLong;
  return NameProblem::None;
}

}  // namespace zorvik::index

namespace zorvik::index {

std::optional<std::string> ReplacedDrawing(const IndexSettings& settings) {
  const auto name = ExactShiftJis(settings.Name);
  if (!name) return std::nullopt;
  const std::string index = text::UpperCase(*name + ".JWW");
  for (const std::string& drawing : settings.Drawings)
    if (text::UpperCase(drawing) == index) return drawing;
  // A drawing listed by another name of a file the write replaces (a link
  // to the index drawing or to its backup): only files that are there can
  // be one, and the file system tells.
  if (settings.Folder.empty()) return std::nullopt;
  std::vector<std::filesystem::path> replaced;
  for (const std::filesystem::path& file : {IndexPath(settings), BackupPath(settings)})
    if (sys::KindOf(file) != sys::EntryKind::None) replaced.push_back(file);
  if (replaced.empty()) return std::nullopt;
  for (const std::string& drawing : settings.Drawings) {
    const std::filesystem::path path = settings.Folder / sys::NativePath(drawing);
    for (const std::filesystem::path& file : replaced)
      if (sys::SameFile(path, file)) return drawing;
  }
  return std::nullopt;
}

std::optional<NameRefusal> RefuseIndexName(const IndexSettings& settings) {
  const auto name = ExactShiftJis(settings.Name);
  if (!name) return NotShiftJis{CharacterShiftJisLacks(settings.Name)};
  if (const NameProblem problem = CheckIndexName(*name, settings.Folder); problem != NameProblem::None) return problem;
  if (auto drawing = ReplacedDrawing(settings)) return ReplacesDrawing{std::move(*drawing)};
  return std::nullopt;
}

// A reader of image references takes the image's name up to the first comma
// and a bound image by the "%temp%" before it; Jw_cad takes a text that
// begins with "^@" for a command. A name starts with a whole character, and
// neither "," nor "%" is ever the second byte of a Shift-JIS character, so
// the bytes tell.
DrawingNameProblem CheckDrawingName(std::string_view name) {
  if (name.starts_with("^@")) return DrawingNameProblem::ControlText;
  if (text::UpperCase(name.substr(0, jww::kBoundImageMark.size())) == text::UpperCase(jww::kBoundImageMark))
    return DrawingNameProblem::BoundImage;
  if (name.find(',') != std::string_view::npos) return DrawingNameProblem::Comma;
  return DrawingNameProblem::None;
}

}  // namespace zorvik::index
