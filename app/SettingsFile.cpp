#include "app/SettingsFile.hpp"

#include <optional>
#include <stdexcept>
#include <vector>

#include "sys/Files.hpp"
#include "text/ShiftJis.hpp"

namespace zorvik::app {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool SameName(std::string_view a, std::string_view b) { return text::UpperCase(a) == text::UpperCase(b); }

// Position of the first byte c that is a character of its own, or npos.
std::size_t FindChar(std::string_view s, char c) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == c) return i;
    if (text::IsLeadByte(static_cast<unsigned char>(s[i]))) ++i;
  }
  return std::string_view::npos;
}

// One line of the file: where its text starts, its length without the line
// end, and where the next line starts.
struct Line {
  std::size_t start, length, next;
  std::string_view Text(std::string_view content) const { return content.substr(start, length); }
};

std::vector<Line> SplitLines(std::string_view content) {
  std::vector<Line> lines;
  for (std::size_t start = 0; start < content.size();) {
    const std::size_t lf = content.find('\n', start);
    const std::size_t end = lf == std::string_view::npos ? content.size() : lf;
    const bool crlf = lf != std::string_view::npos && end > start && content[end - 1] == '\r';
    const std::size_t length = end - start - (crlf ? 1 : 0);
    const std::size_t next = lf == std::string_view::npos ? content.size() : lf + 1;
    lines.push_back({start, length, next});
    start = next;
  }
  return lines;
}

// The name of a "[name]" line, nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = FindChar(line, ']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

// Key and value of an entry line; a line without "=" is a key without value.
struct Entry {
  std::string_view key, value;
};

Entry ParseEntry(std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {Trim(line), {}};
  return {Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

// Where a key stands in the file: the line of its section, the last
// non-blank line of that section, and its own line (each -1 when missing).
struct Place {
  int section = -1, sectionEnd = -1, key = -1;
};

Place Locate(std::string_view content, const std::vector<Line>& lines, std::string_view section,
             std::string_view key) {
  Place place;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const std::string_view text = lines[static_cast<std::size_t>(i)].Text(content);
    const auto name = SectionName(text);
    if (place.section < 0) {
      if (name && SameName(*name, section)) place.section = place.sectionEnd = i;
      continue;
    }
    if (name) break;  // the next section
    if (Trim(text).empty()) continue;
    place.sectionEnd = i;
    if (place.key < 0 && SameName(ParseEntry(text).key, key)) place.key = i;
  }
  return place;
}

// The whole file; nothing when it cannot be read or is too large to be a
// settings file.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& fileName) {
  try {
    sys::InputFile file(fileName);
    if (file.Size() > kMaxSettingsFileBytes) return std::nullopt;
    std::string content;
    char block[4096];
    for (std::size_t n; (n = file.Read(block, sizeof block)) > 0 && content.size() <= kMaxSettingsFileBytes;)
      content.append(block, n);
    if (content.size() > kMaxSettingsFileBytes) return std::nullopt;  // grown since its size was taken
    return content;
  } catch (const sys::FileError&) {
    return std::nullopt;
  }
}

// Sets key in section of content to value, as WriteSettings describes.
void SetValue(std::string& content, std::string_view section, std::string_view key, std::string_view value) {
  const auto lines = SplitLines(content);
  const Place place = Locate(content, lines, section, key);

  if (place.key >= 0) {
    const Line& line = lines[static_cast<std::size_t>(place.key)];
    std::string entry = std::string(ParseEntry(line.Text(content)).key) + "=" + std::string(value);
    // On a line that ends in a bare line feed, a value's last carriage return
    // would join it as the line end and be lost on reading: the line gets the
    // file's own CRLF end instead.
    const bool bareLineFeed = line.next > line.start + line.length && content[line.start + line.length] == '\n';
    if (bareLineFeed && entry.back() == '\r') entry += '\r';
    content.replace(line.start, line.length, entry);
  } else if (place.section >= 0) {
    const Line& last = lines[static_cast<std::size_t>(place.sectionEnd)];
    std::string entry = std::string(key) + "=" + std::string(value) + std::string(kLineEnd);
    if (last.next == last.start + last.length) entry.insert(0, kLineEnd);  // the last line had no line end
    content.insert(last.next, entry);
  } else {
    // Straight after the last line, with no blank line between sections, as
    // the profile functions of Windows write a new file.
    if (!content.empty() && content.back() != '\n') content += kLineEnd;
    content += "[" + std::string(section) + "]" + std::string(kLineEnd);
    content += std::string(key) + "=" + std::string(value) + std::string(kLineEnd);
  }
}

}  // namespace

bool ReadSetting(std::string_view section, std::string_view key, std::string& value,
                 const std::filesystem::path& fileName, std::int32_t size) {
  if (size < 0) throw std::out_of_range("settings buffer of " + std::to_string(size) + " bytes");
  value.clear();
  if (!sys::FileExists(fileName)) return false;
  const auto content = ReadWholeFile(fileName);
  if (!content) return false;
  const auto lines = SplitLines(*content);
  const Place place = Locate(*content, lines, section, key);
  if (place.key < 0) return false;

  std::string_view v = ParseEntry(lines[static_cast<std::size_t>(place.key)].Text(*content)).value;
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  // A buffer of size bytes holds size - 1 bytes and the terminating zero.
  const std::size_t room = size > 0 ? static_cast<std::size_t>(size) - 1 : 0;
  value = v.substr(0, room);
  return !value.empty();
}

bool WriteSettings(const std::vector<SettingValue>& values, const std::filesystem::path& fileName,
                   sys::FileSystem& files, std::vector<std::string>* dropped) {
  std::string content;
  if (sys::FileExists(fileName)) {
    auto old = ReadWholeFile(fileName);
    if (!old) return false;  // never replace a file that could not be read
    content = std::move(*old);
  }
  // The file stays one that the next read takes: a value that would carry
  // it past the limit is not set.
  for (const SettingValue& v : values) {
    std::string changed = content;
    SetValue(changed, v.Section, v.Key, v.Value);
    if (changed.size() > kMaxSettingsFileBytes) {
      if (dropped) dropped->emplace_back(v.Key);
      continue;
    }
    content = std::move(changed);
  }
  try {
    sys::ReplaceFileWith(files, fileName, {}, [&](sys::OutputFile& file) { file.Write(content.data(), content.size()); });
    return true;
  } catch (const sys::FileError&) {
    return false;
  }
}

bool SettingsFileTooLarge(const std::filesystem::path& fileName) {
  if (!sys::FileExists(fileName)) return false;
  try {
    sys::InputFile file(fileName);
    return file.Size() > kMaxSettingsFileBytes;
  } catch (const sys::FileError&) {
    return false;
  }
}

}  // namespace zorvik::app
