// Files off Windows: POSIX calls, paths in UTF-8.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif

#include <atomic>
#include <climits>
#include <cstdint>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "sys/Files.hpp"
#include "text/Encoding.hpp"

namespace zorvik::sys {
namespace {

// Call it straight after the system call that failed: errno is copied first, because building the
// message may itself change it.
[[noreturn]] void FailWithErrno(FileError::Step step, const fs::path& file) {
  const auto code = static_cast<unsigned long>(errno);
  throw FileError(step, file, SystemErrorText(code));
}

int Descriptor(NativeFile file) { return static_cast<int>(file); }

// Why something that is not a plain file is not read.
std::string NotAPlainFile(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISFIFO(mode)) return "it is a pipe, not a file";
  if (S_ISSOCK(mode)) return "it is a socket, not a file";
  return "it is a device, not a file";
}

}  // namespace

fs::path NativePath(std::string_view sjisPath) { return fs::path(text::SjisToUtf8(sjisPath)); }

std::optional<std::string> ShiftJisPath(const fs::path& path) { return text::Utf8ToSjis(path.native()); }

std::string Utf8Path(const fs::path& path) { return path.native(); }

fs::path PathFromUtf8(std::string_view utf8) { return fs::path(std::string(utf8)); }

std::string DisplayPath(const fs::path& path, std::size_t* replaced) {
  const std::string& bytes = path.native();
  // Valid UTF-8 comes back from UTF-16 byte for byte, so equality is the test for it and such a
  // name is returned untouched, with the count left alone.
  if (text::Utf16ToUtf8(text::Utf8ToUtf16(bytes)) == bytes) return bytes;
  // The count is added to what the caller already holds, not reset. The search moves on by 3
  // because U+FFFD takes three bytes in UTF-8.
  std::string utf8 = text::SjisToUtf8(bytes);
  // Shift-JIS has no U+FFFD of its own: each one is a replacement.
  if (replaced)
    for (std::size_t at = utf8.find("\xEF\xBF\xBD"); at != std::string::npos; at = utf8.find("\xEF\xBF\xBD", at + 3))
      ++*replaced;
  return utf8;
}

std::string SystemErrorText(unsigned long code) { return std::strerror(static_cast<int>(code)); }

// Links are followed and errors are swallowed, so a folder, a dangling link and a path that cannot
// be examined all give false.
bool FileExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

EntryKind KindOf(const fs::path& path) {
  struct stat status {};
  // Any failure of stat counts as None, a denied look-up as much as a missing entry.
  if (stat(path.c_str(), &status) != 0) return EntryKind::None;
  if (S_ISREG(status.st_mode)) return EntryKind::File;
  return S_ISDIR(status.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  // The same text is accepted without looking at the disk, even when nothing is there.
  if (a == b) return true;
  struct stat first {}, second {};
  if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return false;
  // An inode number is unique only within its device, so both must match. One folder check is
  // enough, since equal pairs are the same entry.
  return S_ISDIR(first.st_mode) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::optional<std::int64_t> LastWriteTime(const fs::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  // Nanoseconds since the epoch: 2 s and 5 ns give 2,000,000,005.
  return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

bool CreateFolder(const fs::path& folder) {
  if (mkdir(folder.c_str(), 0777) == 0 || KindOf(folder) == EntryKind::Folder) return true;
  const fs::path parent = folder.parent_path();
  return errno == ENOENT && parent != folder && !parent.empty() && CreateFolder(parent) &&
         (mkdir(folder.c_str(), 0777) == 0 || KindOf(folder) == EntryKind::Folder);
}

bool RemoveFile(const fs::path& path) {
  std::error_code ec;
  return fs::remove(path, ec);
}

std::vector<std::string> ListRegularFiles(const fs::path& folder, std::size_t limit) {
  std::vector<std::string> names;
  if (limit == 0) return names;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  // The limit counts every entry read, "." and ".." and folders included, so fewer names than the
  // limit may come back from a larger folder.
  for (std::size_t seen = 0; seen < limit; ++seen) {
    const dirent* entry = readdir(dir);
    if (!entry) break;
    // The kind as the listing gives it: DT_UNKNOWN on file systems that do
    // not keep it, DT_LNK for a link, whatever it points to.
    if (entry->d_type == DT_REG) names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return names;
}

// ---- OutputFile ----

OutputFile::OutputFile(const fs::path& path, bool mustBeNew, fs::path shownAs)
    : path_(path), shownAs_(shownAs.empty() ? path : std::move(shownAs)) {
  // O_EXCL makes an existing name fail instead of being opened, which CreateTemporary relies on to
  // try another one. O_CLOEXEC keeps the descriptor out of programs started by exec.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mustBeNew ? O_EXCL : O_TRUNC);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) FailWithErrno(FileError::Step::Create, shownAs_);
  handle_ = fd;
  buffer_.reserve(kBufferSize);
}

// Bytes still in the buffer are dropped, not written: a caller that wants them must Flush or Close
// first, where a failure can be raised.
OutputFile::~OutputFile() {
  if (handle_ != kNoFile) ::close(Descriptor(handle_));
}

void OutputFile::WriteThrough(const char* p, std::size_t left) {
  if (handle_ == kNoFile) throw FileError(FileError::Step::Write, shownAs_, "the file is closed");
  while (left > 0) {
    // write may take only part: of 65536 bytes it might accept 40000, and the next round offers
    // the remaining 25536. A call interrupted before writing anything is simply repeated.
    const ssize_t done = ::write(Descriptor(handle_), p, left);
    if (done < 0) {
      if (errno == EINTR) continue;
      FailWithErrno(FileError::Step::Write, shownAs_);
    }
    p += done;
    left -= static_cast<std::size_t>(done);
  }
}

void OutputFile::Flush() {
  // The buffer must go to the system first, as fsync knows only the bytes already written to the
  // descriptor.
  Drain();
  if (::fsync(Descriptor(handle_)) != 0) FailWithErrno(FileError::Step::Flush, shownAs_);
}

void OutputFile::Close() {
  if (handle_ == kNoFile) return;
  Drain();
  const int fd = Descriptor(handle_);
  // Cleared before the close, so that a failure cannot lead the destructor to close the same
  // number again, which may by then belong to another file. If Drain throws, the handle is still
  // set and the destructor closes it.
  handle_ = kNoFile;
  if (::close(fd) != 0) FailWithErrno(FileError::Step::Write, shownAs_);
}

// ---- InputFile ----

// Only a plain file is opened: a FIFO would wait in open() for a writer, a
// device in read() for input, and a folder reads as nothing. The path is
// looked at first, so nothing else is ever opened, and the file opened is
// looked at again (without waiting: O_NONBLOCK), in case the name was
// given to something else in between.
InputFile::InputFile(const fs::path& path) : path_(path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) FailWithErrno(FileError::Step::Read, path_);
  if (!S_ISREG(status.st_mode)) throw FileError(FileError::Step::Read, path_, NotAPlainFile(status.st_mode));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) FailWithErrno(FileError::Step::Read, path_);
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    const std::string reason = S_ISREG(status.st_mode) ? SystemErrorText(static_cast<unsigned long>(errno))
                                                       : NotAPlainFile(status.st_mode);
    ::close(fd);
    throw FileError(FileError::Step::Read, path_, reason);
  }
  // Reads of a plain file never wait anyway; the flag goes as it came.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  handle_ = fd;
}

InputFile::~InputFile() {
  if (handle_ != kNoFile) ::close(Descriptor(handle_));
}

std::uint64_t InputFile::Size() {
  struct stat st {};
  if (::fstat(Descriptor(handle_), &st) != 0) FailWithErrno(FileError::Step::Read, path_);
  return static_cast<std::uint64_t>(st.st_size);
}

// Short reads are joined until size is reached, so a smaller result means the end of the file; an
// error raises instead of returning what came so far.
std::size_t InputFile::Read(void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  std::size_t total = 0;
  while (total < size) {
    const ssize_t got = ::read(Descriptor(handle_), p + total, size - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      FailWithErrno(FileError::Step::Read, path_);
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

// ---- replacing a file ----

namespace {

// Marked immutable or append-only (chattr +i, +a): such a file can be neither
// renamed nor replaced, whoever asks.
bool IsImmutable(const fs::path& file) {
#ifdef __linux__
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  ::close(fd);
  return known && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL));
#else
  (void)file;
  return false;
#endif
}

// The old file could not become the backup: the message names the file that
// holds, the old one when it is immutable (as a read-only file on Windows),
// else the backup.
[[noreturn]] void FailToBackUp(const fs::path& target, const fs::path& backup) {
  const auto code = static_cast<unsigned long>(errno);
  if (IsImmutable(target))
    throw FileError(FileError::Step::ReadOnly, target, SystemErrorText(code) + " (it is marked immutable)");
  if (IsImmutable(backup))
    throw FileError(FileError::Step::Backup, backup, SystemErrorText(code) + " (the backup is marked immutable)");
  throw FileError(FileError::Step::Backup, backup, SystemErrorText(code));
}

}  // namespace

namespace {

// The old file gets the backup's name as well: a hard link under a
// temporary name, which then takes the older backup's place in one rename,
// so that the old file keeps its own name throughout. False, with nothing
// changed, where no link can be made (FAT and some network shares take
// none); raises as FailToBackUp when the link cannot become the backup.
bool LinkAsBackup(const fs::path& target, const fs::path& backup) {
  fs::path link;
  for (int attempt = 0;; ++attempt) {
    link = TemporaryName(FolderOf(backup));
    // No flags: a symbolic link at target is linked itself, as rename would
    // move it.
    if (::linkat(AT_FDCWD, target.c_str(), AT_FDCWD, link.c_str(), 0) == 0) break;
    if (errno != EEXIST || attempt >= 16) return false;
  }
  const bool renamed = ::rename(link.c_str(), backup.c_str()) == 0;
  const int code = errno;
  // Gone after a rename unless the backup was the same file already: then
  // rename does nothing and the link is left over.
  ::unlink(link.c_str());
  errno = code;
  if (!renamed) FailToBackUp(target, backup);
  return true;
}

// The folder's entries to the disk, so that the renames survive a power cut.
// A folder that cannot be opened, or a file system that does not sync
// folders (EINVAL), leaves nothing more to do; a failure of the disk raises.
void SyncFolder(const fs::path& folder, const fs::path& target) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  const bool synced = ::fsync(fd) == 0;
  const int code = errno;
  ::close(fd);
  if (synced || code == EINVAL || code == EROFS || code == EBADF) return;
  throw FileError(FileError::Step::Flush, target,
                  SystemErrorText(static_cast<unsigned long>(code)) + " (its folder; the new file is in place)");
}

}  // namespace

// rename replaces an existing file in one step: the older backup is never
// deleted first, and the new file takes the old one's name without a moment
// in which no file has it. Only a file becomes the backup: anything else at
// target stays and makes the last step fail.
void FileSystem::Replace(const fs::path& target, const fs::path& replacement, const fs::path& backup) {
  if (!backup.empty() && FileExists(target)) {
    if (!LinkAsBackup(target, backup) && ::rename(target.c_str(), backup.c_str()) != 0 && errno != ENOENT)
      FailToBackUp(target, backup);
    CallReplaceStepHook(ReplaceStep::BackedUp);
  }
  if (::rename(replacement.c_str(), target.c_str()) != 0) FailWithErrno(FileError::Step::Replace, target);
  SyncFolder(FolderOf(target), target);
}

// ---- an interrupt while a temporary file is written ----

namespace {

// What the handler may touch: a fixed buffer and a flag, set with the flag
// down so the handler never reads a path half written.
char temporaryPath[4096];
volatile std::sig_atomic_t temporaryNoted = 0;

const char* interruptMessage = nullptr;

extern "C" void RemoveTemporaryAndExit(int signal, siginfo_t* info, void*) {
  // A write of this process to a pipe whose reader is gone raises SIGPIPE
  // as sent by the process itself; the write then fails with EPIPE, which
  // its caller reports. Only a SIGPIPE from outside ends the process.
  if (signal == SIGPIPE && info && info->si_code == SI_USER && info->si_pid == ::getpid()) return;
  if (temporaryNoted) ::unlink(temporaryPath);
  if (interruptMessage && ::write(STDERR_FILENO, interruptMessage, std::strlen(interruptMessage)) < 0) {
    // Nothing more to do about a message that cannot be said.
  }
  ::_exit(128 + signal);
}

// Every signal that ends the process and that a handler can catch, but for
// those of a fault (SIGSEGV, SIGBUS ...), after which nothing can be relied
// on.
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

}  // namespace

void NoteTemporaryFile(const fs::path& path) {
  temporaryNoted = 0;
  // The fences keep the compiler from moving the copy past either change of the flag, as a handler
  // may interrupt this thread between two statements.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const std::string& native = path.native();
  // The terminating zero needs room too: 4095 bytes fit, 4096 do not, and the flag then stays
  // down.
  if (native.size() >= sizeof temporaryPath) return;  // not a path this system opens anyway
  std::memcpy(temporaryPath, native.c_str(), native.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  temporaryNoted = 1;
}

void ForgetTemporaryFile() { temporaryNoted = 0; }

InterruptsHeld::InterruptsHeld() {
  static_assert(sizeof(sigset_t) <= sizeof saved_);
  sigset_t held;
  sigemptyset(&held);
  for (const int signal : kInterrupts) sigaddset(&held, signal);
  pthread_sigmask(SIG_BLOCK, &held, reinterpret_cast<sigset_t*>(saved_));
}

InterruptsHeld::~InterruptsHeld() { pthread_sigmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(saved_), nullptr); }

void RemoveTemporaryFileOnInterrupt(const char* message) {
  interruptMessage = message;
  struct sigaction action {};
  action.sa_sigaction = RemoveTemporaryAndExit;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : kInterrupts) sigaddset(&action.sa_mask, signal);
  for (const int signal : kInterrupts) ::sigaction(signal, &action, nullptr);
}

std::string_view FolderPart(std::string_view path) {
  const std::size_t cut = path.find_last_of('/');
  return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut + 1);
}

std::optional<fs::path> ResolvedFolder(const fs::path& folder) {
  std::error_code ec;
  fs::path resolved = fs::canonical(folder, ec);
  if (ec) return std::nullopt;
  return resolved;
}

bool WithinPathLimit(const fs::path&) { return true; }

bool NameWithinLimits(const fs::path& path) {
  if (path.native().size() >= PATH_MAX) return false;
  const fs::path folder = FolderOrCurrent(path);
  errno = 0;
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  // No limit, or none that can be told: the usual one.
  const std::size_t most = limit > 0 ? static_cast<std::size_t>(limit) : (errno == 0 ? SIZE_MAX : NAME_MAX);
  return path.filename().native().size() <= most;
}


// ---- names as the file system compares them ----

fs::path StoredPath(const fs::path& path) { return path; }

bool SameFile(const fs::path& a, const fs::path& b) {
  struct stat first {}, second {};
  if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  return a.filename() == b.filename() && SameFolder(FolderOrCurrent(a), FolderOrCurrent(b));
}

}  // namespace zorvik::sys
