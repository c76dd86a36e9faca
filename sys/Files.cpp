#include "sys/Files.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "text/Encoding.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace zorvik::sys {
namespace {

std::FILE* Open(std::string_view path, bool write) {
#ifdef _WIN32
  return _wfopen(text::SjisToWide(path).c_str(), write ? L"wb" : L"rb");
#else
  return std::fopen(NativePath(path).c_str(), write ? "wb" : "rb");
#endif
}

std::string Quoted(std::string_view path) { return text::SjisToUtf8(path); }

#ifdef _WIN32
// Windows calls report through GetLastError, while LastErrorText reads errno
// as the C library's file functions set it; carry the reason over.
void SetErrnoFromLastError() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      errno = EACCES;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    case ERROR_NOT_SAME_DEVICE:
      errno = EXDEV;
      break;
    default:
      errno = EIO;
  }
}
#endif

}  // namespace

std::string LastErrorText() { return std::strerror(errno); }

// On Windows these use the system's calls, not std::filesystem: its paths
// bring the C++ locale machinery into zorvik.exe, a third of its size.
bool FileExists(std::string_view path) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(text::SjisToWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
#else
  std::error_code ec;
  return std::filesystem::is_regular_file(NativePath(path), ec);
#endif
}

bool RemoveFile(std::string_view path) {
#ifdef _WIN32
  return DeleteFileW(text::SjisToWide(path).c_str()) != 0;
#else
  std::error_code ec;
  return std::filesystem::remove(NativePath(path), ec);
#endif
}

bool RenameFile(std::string_view from, std::string_view to) {
#ifdef _WIN32
  if (MoveFileExW(text::SjisToWide(from).c_str(), text::SjisToWide(to).c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  SetErrnoFromLastError();
  return false;
#else
  std::error_code ec;
  std::filesystem::rename(NativePath(from), NativePath(to), ec);
  return !ec;
#endif
}

OutputFile::OutputFile(std::string_view path, std::string_view shownAs)
    : path_(path), shownAs_(shownAs.empty() ? path : shownAs) {
  file_ = Open(path, true);
  if (!file_) throw FileError("cannot create " + Quoted(shownAs_) + ": " + LastErrorText());
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
}

OutputFile::~OutputFile() {
  if (file_) std::fclose(file_);
}

void OutputFile::Write(const void* data, std::size_t size) {
  if (!file_) throw FileError("cannot write " + Quoted(shownAs_) + ": the file is closed");
  if (size != 0 && std::fwrite(data, 1, size, file_) != size)
    throw FileError("cannot write " + Quoted(shownAs_) + ": " + LastErrorText());
}

void OutputFile::Close() {
  if (!file_) return;
  std::FILE* f = file_;
  file_ = nullptr;
  if (std::fclose(f) != 0) throw FileError("cannot write " + Quoted(shownAs_) + ": " + LastErrorText());
}

InputFile::InputFile(std::string_view path) : path_(path) {
  file_ = Open(path, false);
  if (!file_) throw FileError("cannot open " + Quoted(path) + ": " + LastErrorText());
}

InputFile::~InputFile() {
  if (file_) std::fclose(file_);
}

std::uint64_t InputFile::Size() {
#ifdef _WIN32
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(text::SjisToWide(path_).c_str(), GetFileExInfoStandard, &data)) {
    SetErrnoFromLastError();
    throw FileError("cannot read " + Quoted(path_) + ": " + LastErrorText());
  }
  return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
#else
  std::error_code ec;
  const auto size = std::filesystem::file_size(NativePath(path_), ec);
  if (ec) throw FileError("cannot read " + Quoted(path_) + ": " + ec.message());
  return size;
#endif
}

std::size_t InputFile::Read(void* data, std::size_t size) {
  const std::size_t n = std::fread(data, 1, size, file_);
  if (n != size && std::ferror(file_)) throw FileError("cannot read " + Quoted(path_) + ": " + LastErrorText());
  return n;
}

}  // namespace zorvik::sys
