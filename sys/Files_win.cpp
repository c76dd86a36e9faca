// Files on Windows: the W functions, paths in UTF-16, the system's own
// messages in the user's language.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <system_error>

#include "sys/Files.hpp"
#include "text/Encoding.hpp"

namespace zorvik::sys {
namespace {

[[noreturn]] void FailWithLastError(FileError::Step step, const fs::path& file) {
  const DWORD code = GetLastError();
  throw FileError(step, file, SystemErrorText(code));
}

[[noreturn]] void Fail(FileError::Step step, const fs::path& file, DWORD code) {
  throw FileError(step, file, SystemErrorText(code));
}

HANDLE Handle(NativeFile file) { return reinterpret_cast<HANDLE>(file); }
NativeFile FileOf(HANDLE handle) { return reinterpret_cast<NativeFile>(handle); }

// At most 1 GiB per call: the calls count bytes in a DWORD.
DWORD Chunk(std::size_t left) { return left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left); }

}  // namespace

fs::path NativePath(std::string_view sjisPath) { return fs::path(text::SjisToWide(sjisPath)); }

std::optional<std::string> ShiftJisPath(const fs::path& path) { return text::WideToSjis(path.native()); }

// Paths are converted by our own UTF-8 code, not by the path's own narrow
// conversions: those bring the C++ locale machinery into zorvik.exe, two
// thirds of its size.
std::string Utf8Path(const fs::path& path) { return text::WideToUtf8(path.native()); }

fs::path PathFromUtf8(std::string_view utf8) { return fs::path(text::Utf8ToWide(utf8)); }

std::string DisplayPath(const fs::path& path, std::size_t* replaced) {
  const std::wstring& wide = path.native();
  std::size_t lone = 0;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const bool high = wide[i] >= 0xD800 && wide[i] <= 0xDBFF, low = wide[i] >= 0xDC00 && wide[i] <= 0xDFFF;
    if (high && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF)
      ++i;
    else if (high || low)
      ++lone;
  }
  if (replaced) *replaced += lone;
  return text::WideToUtf8(wide);
}

std::string SystemErrorText(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = n > 0 && text ? std::wstring(text, n) : std::wstring();
  if (text) LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) wide.pop_back();
  if (wide.empty()) return "system error " + std::to_string(code);
  return text::WideToUtf8(wide);
}

bool FileExists(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RemoveFile(const fs::path& path) { return DeleteFileW(path.c_str()) != 0; }

namespace {

// The volume and the file index of a file or folder, which name it whatever
// way it is reached.
std::optional<BY_HANDLE_FILE_INFORMATION> Identity(const fs::path& path) {
  const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known) return std::nullopt;
  return info;
}

bool SameIdentity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

std::optional<BY_HANDLE_FILE_INFORMATION> FolderIdentity(const fs::path& folder) {
  auto info = Identity(folder);
  if (info && !(info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  return info;
}

}  // namespace

EntryKind KindOf(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::None;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Folder;
  return attributes & FILE_ATTRIBUTE_DEVICE ? EntryKind::Other : EntryKind::File;
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  if (a == b) return true;
  const auto first = FolderIdentity(a);
  const auto second = FolderIdentity(b);
  return first && second && SameIdentity(*first, *second);
}

std::optional<std::int64_t> LastWriteTime(const fs::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                   data.ftLastWriteTime.dwLowDateTime);
}

bool CreateFolder(const fs::path& folder) {
  if (CreateDirectoryW(folder.c_str(), nullptr) || KindOf(folder) == EntryKind::Folder) return true;
  const fs::path parent = folder.parent_path();
  return GetLastError() == ERROR_PATH_NOT_FOUND && parent != folder && !parent.empty() && CreateFolder(parent) &&
         (CreateDirectoryW(folder.c_str(), nullptr) || KindOf(folder) == EntryKind::Folder);
}

std::vector<std::string> ListRegularFiles(const fs::path& folder, std::size_t limit) {
  std::vector<std::string> names;
  if (limit == 0) return names;
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                       nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return names;
  constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  std::size_t seen = 0;
  do {
    if (!(entry.dwFileAttributes & kNotAFile)) names.push_back(text::WideToUtf8(entry.cFileName));
  } while (++seen < limit && FindNextFileW(find, &entry));
  FindClose(find);
  return names;
}

// ---- OutputFile ----

OutputFile::OutputFile(const fs::path& path, bool mustBeNew, fs::path shownAs)
    : path_(path), shownAs_(shownAs.empty() ? path : std::move(shownAs)) {
  // Shared for deletion only: the interrupt handler's thread may remove a
  // temporary file while it is being written.
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                               mustBeNew ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) FailWithLastError(FileError::Step::Create, shownAs_);
  handle_ = FileOf(h);
  buffer_.reserve(kBufferSize);
}

OutputFile::~OutputFile() {
  if (handle_ != kNoFile) CloseHandle(Handle(handle_));
}

void OutputFile::WriteThrough(const char* p, std::size_t left) {
  if (handle_ == kNoFile) throw FileError(FileError::Step::Write, shownAs_, "the file is closed");
  while (left > 0) {
    DWORD done = 0;
    if (!WriteFile(Handle(handle_), p, Chunk(left), &done, nullptr))
      FailWithLastError(FileError::Step::Write, shownAs_);
    p += done;
    left -= done;
  }
}

void OutputFile::Flush() {
  Drain();
  // A closed file has no handle to flush: the same failure the call gives
  // for a null handle.
  if (handle_ == kNoFile) Fail(FileError::Step::Flush, shownAs_, ERROR_INVALID_HANDLE);
  if (!FlushFileBuffers(Handle(handle_))) FailWithLastError(FileError::Step::Flush, shownAs_);
}

void OutputFile::Close() {
  if (handle_ == kNoFile) return;
  Drain();
  const HANDLE h = Handle(handle_);
  handle_ = kNoFile;
  if (!CloseHandle(h)) FailWithLastError(FileError::Step::Write, shownAs_);
}

// ---- InputFile ----

// Only a file on a disk is read: a pipe or a device (CON, COM1) would wait
// for input. Opening either does not wait; the handle tells what it is.
InputFile::InputFile(const fs::path& path) : path_(path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    throw FileError(FileError::Step::Read, path_, "it is a folder, not a file");
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) FailWithLastError(FileError::Step::Read, path_);
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    throw FileError(FileError::Step::Read, path_, "it is a device or a pipe, not a file");
  }
  handle_ = FileOf(h);
}

InputFile::~InputFile() {
  if (handle_ != kNoFile) CloseHandle(Handle(handle_));
}

std::uint64_t InputFile::Size() {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(Handle(handle_), &size)) FailWithLastError(FileError::Step::Read, path_);
  return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t InputFile::Read(void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  std::size_t total = 0;
  while (total < size) {
    DWORD got = 0;
    if (!ReadFile(Handle(handle_), p + total, Chunk(size - total), &got, nullptr))
      FailWithLastError(FileError::Step::Read, path_);
    if (got == 0) break;
    total += got;
  }
  return total;
}

// ---- replacing a file ----

namespace {

bool IsReadOnly(const fs::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// Another program has the file open without letting it be renamed.
bool IsHeld(const fs::path& file) {
  const HANDLE h = CreateFileW(file.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(h);
  return false;
}

}  // namespace

void FileSystem::Replace(const fs::path& target, const fs::path& replacement, const fs::path& backup) {
  const auto move = [&] {
    if (!MoveFileExW(replacement.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      FailWithLastError(FileError::Step::Replace, target);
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
      CallReplaceStepHook(ReplaceStep::BackedUp);
      return move();
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
      // Both files kept their names.
      Fail(FileError::Step::Replace, target, code);
    default:
      // ERROR_UNABLE_TO_REMOVE_REPLACED and the rest: nothing was changed.
      // The message names the file at fault: a read-only old file, an old
      // file another program holds open, or else the backup.
      Fail(IsReadOnly(target) ? FileError::Step::ReadOnly : FileError::Step::Backup,
           IsReadOnly(target) || IsHeld(target) ? target : backup, code);
  }
}


// ---- an interrupt while a temporary file is written ----

namespace {

// The handler runs on a thread of its own while the program goes on; the
// path is set with the flag down so it never reads one half written. A file
// still open is removed when the process's handles close.
wchar_t temporaryPath[32768];
volatile LONG temporaryNoted = 0;
// Held while a temporary file is created and noted; the handler waits for it.
SRWLOCK creating = SRWLOCK_INIT;

const char* interruptMessage = nullptr;

BOOL WINAPI RemoveTemporaryAndExit(DWORD event) {
  AcquireSRWLockExclusive(&creating);
  if (InterlockedCompareExchange(&temporaryNoted, 0, 0)) DeleteFileW(temporaryPath);
  if (interruptMessage) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), interruptMessage, static_cast<DWORD>(std::strlen(interruptMessage)),
              &written, nullptr);
  }
  ExitProcess(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? 130 : 143);
}

}  // namespace

void NoteTemporaryFile(const fs::path& path) {
  InterlockedExchange(&temporaryNoted, 0);
  const std::wstring& native = path.native();
  if (native.size() >= std::size(temporaryPath)) return;
  std::copy(native.c_str(), native.c_str() + native.size() + 1, temporaryPath);
  InterlockedExchange(&temporaryNoted, 1);
}

void ForgetTemporaryFile() { InterlockedExchange(&temporaryNoted, 0); }

InterruptsHeld::InterruptsHeld() : saved_{} { AcquireSRWLockExclusive(&creating); }
InterruptsHeld::~InterruptsHeld() { ReleaseSRWLockExclusive(&creating); }

void RemoveTemporaryFileOnInterrupt(const char* message) {
  interruptMessage = message;
  SetConsoleCtrlHandler(RemoveTemporaryAndExit, TRUE);
}

// ---- names as the file system compares them ----

fs::path StoredPath(const fs::path& path) {
  std::wstring name = path.filename().native();
  const std::size_t kept = name.find_last_not_of(L". ");
  // "." and "..", and a name of dots and spaces only, name no file of their own.
  if (name == L"." || name == L".." || kept == std::wstring::npos) return path;
  name.resize(kept + 1);
  return path.parent_path() / name;
}

bool SameFile(const fs::path& a, const fs::path& b) {
  const auto first = Identity(a), second = Identity(b);
  if (first && second) return SameIdentity(*first, *second);
  const fs::path x = StoredPath(a), y = StoredPath(b);
  return CompareStringOrdinal(x.filename().c_str(), -1, y.filename().c_str(), -1, TRUE) == CSTR_EQUAL &&
         SameFolder(FolderOrCurrent(x), FolderOrCurrent(y));
}

std::string_view FolderPart(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut + 1);
}

std::optional<fs::path> ResolvedFolder(const fs::path& folder) {
  std::error_code ec;
  fs::path resolved = fs::absolute(folder, ec).lexically_normal();
  if (ec) return std::nullopt;
  return resolved;
}

// MAX_PATH less the terminating zero.
bool WithinPathLimit(const fs::path& path) { return path.native().size() <= MAX_PATH - 1; }

bool NameWithinLimits(const fs::path& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  return StoredPath(path).filename().native().size() <= 255 && WithinPathLimit(ec ? path : absolute);
}

}  // namespace zorvik::sys
