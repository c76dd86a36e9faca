/*
 * Makes a folder under a name not yet taken, deletes it with its contents at the end of the
 * object's life, and moves whole files to and from strings in binary mode, so bytes are not
 * translated.
 */
#include "support/TempDir.hpp"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "text/Encoding.hpp"

namespace zorvik::test {

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream name;
    // The clock reading separates runs and the counter separates folders within one run.
    name << "zorvik-test-" << stamp << "-" << counter++;
    path_ = std::filesystem::temp_directory_path() / name.str();
    // False means the name already exists, so the next counter value is tried; other failures
    // throw at once.
    if (std::filesystem::create_directory(path_)) return;
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::folder() const {
#ifdef _WIN32
  return text::WideToSjis(path_.wstring()).value() + "\\";
#else
  return text::Utf8ToSjis(path_.string()).value() + "/";
#endif
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace zorvik::test
