// The settings file: one key of a profile (INI) file read or written at a time.
//
// The file is Shift-JIS text with CRLF line ends, the format Windows' profile
// functions read and write: "[Section]" lines open sections, "Key=Value"
// lines hold the entries. Section and key names match whatever their letter
// case and the blanks around them. Where a name is there twice, the first one
// counts. Lines that are neither are kept as they stand (comments, blank
// lines); a write changes only the line of its key, or adds one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zorvik::sys {
class FileSystem;
}

namespace zorvik::app {

// Reads the value of key in section of fileName into value, with blanks
// around it and one pair of enclosing quotes (" or ') dropped, cut to its first
// size - 1 bytes as a buffer of size bytes would hold it. value is empty when
// the file, the section or the key is missing. True when at least one byte
// came back. A negative size raises std::out_of_range before anything is read.
bool ReadSetting(std::string_view section, std::string_view key, std::string& value,
                 const std::filesystem::path& fileName, std::int32_t size);

// Sets keys in sections of fileName to values, in the given order, in one
// replacement of the file. A missing file is created, a missing section
// appended at the end of the file and a missing key at the end of its
// section; an existing value is replaced. The new file is written whole to a
// temporary file, flushed and then put in the old one's place, so a failed
// write leaves the old file as it was. False when the file cannot be read or
// written. The file never grows past kMaxSettingsFileBytes, so that it can
// always be read again: a value that would carry it past is not set (the
// key keeps what it had), and its key is added to *dropped when given.
struct SettingValue {
  std::string_view Section, Key;
  std::string Value;
};
bool WriteSettings(const std::vector<SettingValue>& values, const std::filesystem::path& fileName,
                   sys::FileSystem& files, std::vector<std::string>* dropped = nullptr);

// The largest settings file read or replaced. The window's own holds a few
// hundred bytes; a file far larger is not one of them (100 MB of blank lines
// would take minutes and gigabytes to search for each key), and it is left
// alone: reads find nothing in it, writes fail.
inline constexpr std::uint64_t kMaxSettingsFileBytes = std::uint64_t{64} << 10;
// True when fileName is there and larger than kMaxSettingsFileBytes.
bool SettingsFileTooLarge(const std::filesystem::path& fileName);

}  // namespace zorvik::app
