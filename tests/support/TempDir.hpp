// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the test ends. Tests write nowhere else.
#pragma once

#include <filesystem>
#include <string>

namespace zorvik::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder as a Shift-JIS path ending in its separator, as the program
  // names folders.
  std::string folder() const;

 private:
  std::filesystem::path path_;
};

// Whole content of a file, or empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace zorvik::test
