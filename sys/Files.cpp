#include "sys/Files.hpp"

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include "text/Encoding.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace zorvik::sys {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

const char* StepVerb(FileError::Step step) {
  switch (step) {
    case FileError::Step::Create:
      return "cannot create ";
    case FileError::Step::Write:
      return "cannot write ";
    case FileError::Step::Flush:
      return "cannot flush to the disk ";
    case FileError::Step::Backup:
      return "cannot make the backup ";
    case FileError::Step::Replace:
      return "cannot put in place ";
    case FileError::Step::Read:
      return "cannot read ";
  }
  return "cannot use ";
}

#ifdef _WIN32
unsigned long LastError() { return GetLastError(); }

std::string WideToUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}
#else
unsigned long LastError() { return static_cast<unsigned long>(errno); }
#endif

[[noreturn]] void Fail(FileError::Step step, const fs::path& file, unsigned long code) {
  throw FileError(step, file, SystemErrorText(code));
}

}  // namespace

FileError::FileError(Step step, fs::path file, std::string reason)
    : std::runtime_error(StepVerb(step) + Utf8Path(file) + ": " + reason),
      step(step),
      file(std::move(file)),
      reason(std::move(reason)) {}

fs::path NativePath(std::string_view sjisPath) {
#ifdef _WIN32
  return fs::path(text::SjisToWide(sjisPath));
#else
  return fs::path(text::SjisToUtf8(sjisPath));
#endif
}

std::optional<std::string> ShiftJisPath(const fs::path& path) {
#ifdef _WIN32
  return text::WideToSjis(path.native());
#else
  return text::Utf8ToSjis(path.native());
#endif
}

// On Windows paths are converted by the system's calls, not by the path's
// own narrow conversions: those bring the C++ locale machinery into
// zorvik.exe, two thirds of its size.
std::string Utf8Path(const fs::path& path) {
#ifdef _WIN32
  return WideToUtf8(path.native());
#else
  return path.native();
#endif
}

fs::path PathFromUtf8(std::string_view utf8) {
#ifdef _WIN32
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return fs::path(std::move(wide));
#else
  return fs::path(std::string(utf8));
#endif
}

fs::path FolderOf(const fs::path& file) { return file.parent_path() / fs::path(); }

std::string SystemErrorText(unsigned long code) {
#ifdef _WIN32
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = n > 0 && text ? std::wstring(text, n) : std::wstring();
  if (text) LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) wide.pop_back();
  if (wide.empty()) return "system error " + std::to_string(code);
  return WideToUtf8(wide);
#else
  return std::strerror(static_cast<int>(code));
#endif
}

bool FileExists(const fs::path& path) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
#else
  std::error_code ec;
  return fs::is_regular_file(path, ec);
#endif
}

bool RemoveFile(const fs::path& path) {
#ifdef _WIN32
  return DeleteFileW(path.c_str()) != 0;
#else
  std::error_code ec;
  return fs::remove(path, ec);
#endif
}

std::vector<std::string> ListRegularFiles(const fs::path& folder, std::size_t limit) {
  std::vector<std::string> names;
  if (limit == 0) return names;
#ifdef _WIN32
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                       nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return names;
  constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  std::size_t seen = 0;
  do {
    if (!(entry.dwFileAttributes & kNotAFile)) names.push_back(WideToUtf8(entry.cFileName));
  } while (++seen < limit && FindNextFileW(find, &entry));
  FindClose(find);
#else
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  for (std::size_t seen = 0; seen < limit; ++seen) {
    const dirent* entry = readdir(dir);
    if (!entry) break;
    // The kind as the listing gives it: DT_UNKNOWN on file systems that do
    // not keep it, DT_LNK for a link, whatever it points to.
    if (entry->d_type == DT_REG) names.emplace_back(entry->d_name);
  }
  closedir(dir);
#endif
  return names;
}

// ---- OutputFile ----

OutputFile::OutputFile(const fs::path& path, bool mustBeNew, fs::path shownAs)
    : path_(path), shownAs_(shownAs.empty() ? path : std::move(shownAs)) {
#ifdef _WIN32
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, mustBeNew ? CREATE_NEW : CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) Fail(FileError::Step::Create, shownAs_, LastError());
  handle_ = h;
#else
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mustBeNew ? O_EXCL : O_TRUNC);
  fd_ = ::open(path.c_str(), flags, 0666);
  if (fd_ < 0) Fail(FileError::Step::Create, shownAs_, LastError());
#endif
  buffer_.reserve(kBufferSize);
}

OutputFile::~OutputFile() {
#ifdef _WIN32
  if (handle_) CloseHandle(handle_);
#else
  if (fd_ >= 0) ::close(fd_);
#endif
}

void OutputFile::WriteThrough(const char* p, std::size_t left) {
#ifdef _WIN32
  if (!handle_) throw FileError(FileError::Step::Write, shownAs_, "the file is closed");
  while (left > 0) {
    DWORD done = 0;
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    if (!WriteFile(handle_, p, chunk, &done, nullptr)) Fail(FileError::Step::Write, shownAs_, LastError());
    p += done;
    left -= done;
  }
#else
  if (fd_ < 0) throw FileError(FileError::Step::Write, shownAs_, "the file is closed");
  while (left > 0) {
    const ssize_t done = ::write(fd_, p, left);
    if (done < 0) {
      if (errno == EINTR) continue;
      Fail(FileError::Step::Write, shownAs_, LastError());
    }
    p += done;
    left -= static_cast<std::size_t>(done);
  }
#endif
}

void OutputFile::Drain() {
  if (buffer_.empty()) return;
  // Emptied whatever happens, so that a failed write is not tried again at
  // the close.
  try {
    WriteThrough(buffer_.data(), buffer_.size());
  } catch (...) {
    buffer_.clear();
    throw;
  }
  buffer_.clear();
}

// Small writes gather in the buffer; a write of a buffer's size or more goes
// to the file straight from the caller's bytes.
void OutputFile::Write(const void* data, std::size_t size) {
  if (size == 0) return;
  if (buffer_.size() + size > kBufferSize) Drain();
  if (size >= kBufferSize) return WriteThrough(static_cast<const char*>(data), size);
  buffer_.append(static_cast<const char*>(data), size);
}

void OutputFile::Flush() {
  Drain();
#ifdef _WIN32
  if (!FlushFileBuffers(handle_)) Fail(FileError::Step::Flush, shownAs_, LastError());
#else
  if (::fsync(fd_) != 0) Fail(FileError::Step::Flush, shownAs_, LastError());
#endif
}

void OutputFile::Close() {
#ifdef _WIN32
  if (!handle_) return;
  Drain();
  const HANDLE h = handle_;
  handle_ = nullptr;
  if (!CloseHandle(h)) Fail(FileError::Step::Write, shownAs_, LastError());
#else
  if (fd_ < 0) return;
  Drain();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(FileError::Step::Write, shownAs_, LastError());
#endif
}

// ---- InputFile ----

InputFile::InputFile(const fs::path& path) : path_(path) {
#ifdef _WIN32
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) Fail(FileError::Step::Read, path_, LastError());
  handle_ = h;
#else
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) Fail(FileError::Step::Read, path_, LastError());
#endif
}

InputFile::~InputFile() {
#ifdef _WIN32
  if (handle_) CloseHandle(handle_);
#else
  if (fd_ >= 0) ::close(fd_);
#endif
}

std::uint64_t InputFile::Size() {
#ifdef _WIN32
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle_, &size)) Fail(FileError::Step::Read, path_, LastError());
  return static_cast<std::uint64_t>(size.QuadPart);
#else
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Fail(FileError::Step::Read, path_, LastError());
  return static_cast<std::uint64_t>(st.st_size);
#endif
}

std::size_t InputFile::Read(void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  std::size_t total = 0;
  while (total < size) {
#ifdef _WIN32
    DWORD got = 0;
    const DWORD chunk = size - total > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size - total);
    if (!ReadFile(handle_, p + total, chunk, &got, nullptr)) Fail(FileError::Step::Read, path_, LastError());
#else
    const ssize_t got = ::read(fd_, p + total, size - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(FileError::Step::Read, path_, LastError());
    }
#endif
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

// ---- replacing a file ----

std::unique_ptr<OutputFile> FileSystem::CreateTemporary(const fs::path& folder, const fs::path& shownAs) {
  static std::mt19937_64 random{std::random_device{}()};
  static const char* const kHex = "0123456789abcdef";
  for (int attempt = 0;; ++attempt) {
    std::string name = "~zv";
    for (std::uint64_t bits = random(), i = 0; i < 8; ++i, bits >>= 4) name += kHex[bits & 15];
    name += ".tmp";
    try {
      return std::make_unique<OutputFile>(folder / PathFromUtf8(name), true, shownAs);
    } catch (const FileError&) {
      // A name taken already: another one. Any other reason is the folder's.
      if (attempt >= 16 || !FileExists(folder / PathFromUtf8(name))) throw;
    }
  }
}

void FileSystem::Replace(const fs::path& target, const fs::path& replacement, const fs::path& backup) {
#ifdef _WIN32
  const auto move = [&] {
    if (!MoveFileExW(replacement.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      Fail(FileError::Step::Replace, target, LastError());
  };
  // Only a file becomes the backup: anything else at target stays and makes
  // the move fail.
  if (backup.empty() || !FileExists(target)) return move();
  if (ReplaceFileW(target.c_str(), replacement.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                   nullptr))
    return;
  const DWORD code = GetLastError();
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      // No old file to keep: gone since it was looked at.
      if (!FileExists(target)) return move();
      Fail(FileError::Step::Backup, backup, code);
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
      // The old file is the backup already; the new one still has its
      // temporary name.
      return move();
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
      // Both files kept their names.
      Fail(FileError::Step::Replace, target, code);
    default:
      // ERROR_UNABLE_TO_REMOVE_REPLACED and the rest: nothing was changed.
      Fail(FileError::Step::Backup, backup, code);
  }
#else
  // rename replaces an existing file in one step: the older backup is never
  // deleted first.
  // Only a file becomes the backup: anything else at target stays and makes
  // the last step fail.
  if (!backup.empty() && FileExists(target) && ::rename(target.c_str(), backup.c_str()) != 0 && errno != ENOENT)
    Fail(FileError::Step::Backup, backup, LastError());
  if (::rename(replacement.c_str(), target.c_str()) != 0) Fail(FileError::Step::Replace, target, LastError());
#endif
}

bool FileSystem::Remove(const fs::path& path) { return RemoveFile(path); }

FileSystem& TheFileSystem() {
  static FileSystem files;
  return files;
}

void ReplaceFileWith(FileSystem& files, const fs::path& target, const fs::path& backup,
                     const std::function<void(OutputFile&)>& write) {
  std::unique_ptr<OutputFile> file = files.CreateTemporary(FolderOf(target), target);
  const fs::path temporary = file->Path();
  try {
    write(*file);
    file->Flush();
    file->Close();
    file.reset();
    files.Replace(target, temporary, backup);
  } catch (...) {
    file.reset();  // closes it, whatever failed
    files.Remove(temporary);
    throw;
  }
}

}  // namespace zorvik::sys
