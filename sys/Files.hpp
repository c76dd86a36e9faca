// File access for Shift-JIS paths.
//
// The program names files in Shift-JIS. Here those names are turned into the
// system's own form (UTF-16 for the W functions of Windows, UTF-8 elsewhere)
// so that a drawing named 表.jww is the same file on any system locale.
// Every failure of an open, a write or a close raises FileError with a
// message that names the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "text/Encoding.hpp"

namespace zorvik::sys {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Inline, so that a program that never names a path this way (zorvik.exe)
// does not link std::filesystem.
inline std::filesystem::path NativePath(std::string_view sjisPath) {
#ifdef _WIN32
  return std::filesystem::path(text::SjisToWide(sjisPath));
#else
  return std::filesystem::path(text::SjisToUtf8(sjisPath));
#endif
}

// The text of the last system error, for messages.
std::string LastErrorText();

bool FileExists(std::string_view path);
bool RemoveFile(std::string_view path);
// Renames from over to, replacing a file at to.
bool RenameFile(std::string_view from, std::string_view to);

// A file created or truncated for binary writing.
class OutputFile {
 public:
  // Messages name the file as shownAs, or as path when that is empty.
  explicit OutputFile(std::string_view path, std::string_view shownAs = {});
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(const void* data, std::size_t size);
  void Close();
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string shownAs_;
  std::FILE* file_ = nullptr;
};

// A file opened for reading only.
class InputFile {
 public:
  explicit InputFile(std::string_view path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::uint64_t Size();
  // Reads up to size bytes; returns how many came.
  std::size_t Read(void* data, std::size_t size);

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};

}  // namespace zorvik::sys
