// File access with Unicode paths.
//
// Paths are std::filesystem::path: UTF-16 for the W functions of Windows,
// UTF-8 elsewhere, so that a folder may hold any character the system
// allows. Only names that go into a drawing or the settings file need a
// Shift-JIS form; NativePath and ShiftJisPath convert at that edge.
//
// Every failure raises FileError with what failed, the file and the
// system's own reason (FormatMessageW on Windows, in the user's language).
//
// A file that replaces another (the index drawing, the settings file) is
// written whole to a temporary file in the target's folder, flushed to the
// disk, and only then put in place by Replace, which keeps the old file as
// the backup first when asked to. What each system guarantees of that:
// - POSIX: the old file becomes the backup as a hard link, which then
//   replaces the older backup in one rename, and the new file replaces the
//   old one in one rename: the target's name names the old file or the new
//   one at every instant, and the backup's the older or the newer backup.
//   Where the file system takes no hard links (FAT, some network shares),
//   the old file is renamed to the backup instead, and until the new file's
//   rename no file has the target's name. The folder is synced after the
//   renames, so they survive a power cut once Replace returns.
// - Windows: ReplaceFileW makes the backup and puts the new file in place
//   in one call; the system does not promise that no instant inside it
//   leaves the target's name free, and offers no way to sync a folder: the
//   renames reach the disk as the file system's own log takes them. A
//   target without a backup is replaced by MoveFileExW, written through.
// FileSystem is the seam through which tests make any of these steps fail.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zorvik::sys {

namespace fs = std::filesystem;

class FileError : public std::runtime_error {
 public:
  enum class Step {
    Create,   // the file (or the temporary file beside it) cannot be created
    Write,    // a write failed
    Flush,    // the data cannot be flushed to the disk
    Backup,   // the old file cannot become the backup; nothing was changed
    ReadOnly, // the old file is marked read-only and cannot be replaced; nothing was changed
    Replace,  // the new file cannot take the old one's place
    Read,     // the file cannot be opened or read
  };
  // reason is UTF-8; what() reads "cannot <step> <file>: <reason>" in English.
  FileError(Step step, fs::path file, std::string reason);

  Step step;
  fs::path file;
  std::string reason;
};

// A Shift-JIS path in the system's form.
fs::path NativePath(std::string_view sjisPath);
// The exact Shift-JIS form of a path; nothing when a character has none.
std::optional<std::string> ShiftJisPath(const fs::path& path);
// A path as UTF-8, for messages.
std::string Utf8Path(const fs::path& path);
fs::path PathFromUtf8(std::string_view utf8);
// A path as valid UTF-8 whatever its bytes, for a picture's title. Off
// Windows a name is bytes: one that is not UTF-8 is read as Shift-JIS (as
// archives made on Japanese Windows unpack), and each stretch of bytes that
// is neither becomes U+FFFD, counted in *replaced. On Windows only a lone
// surrogate is replaced so.
std::string DisplayPath(const fs::path& path, std::size_t* replaced);
// The folder of a file path, ending in its separator.
fs::path FolderOf(const fs::path& file);
// The folder of a path, "." for a bare name.
fs::path FolderOrCurrent(const fs::path& path);

// The system's text for an error code (GetLastError on Windows, errno
// elsewhere), UTF-8.
std::string SystemErrorText(unsigned long code);

bool FileExists(const fs::path& path);
bool RemoveFile(const fs::path& path);
// What a path names, links followed.
enum class EntryKind { None, File, Folder, Other };
EntryKind KindOf(const fs::path& path);
// True when both paths lead to one folder, by the same text or another way
// (a link, another spelling of the same folder); false when either is not
// there.
bool SameFolder(const fs::path& a, const fs::path& b);
// When the file was last written, in the system's own units (comparable with
// another file's only); nothing when it cannot be told.
std::optional<std::int64_t> LastWriteTime(const fs::path& path);
// Makes the folder and any folders above it that are missing; true when it
// is there afterwards.
bool CreateFolder(const fs::path& folder);

// The names of the regular files among the first limit entries of folder,
// as UTF-8, from one listing of the folder: no look-up per file. Symbolic
// links and other entries that are not plainly files are left out, and so is
// everything when the folder cannot be read; a caller looks those up itself.
std::vector<std::string> ListRegularFiles(const fs::path& folder, std::size_t limit);

// The system's handle of an open file: a file descriptor, or a Windows
// HANDLE; kNoFile when none is open.
using NativeFile = std::intptr_t;
inline constexpr NativeFile kNoFile = -1;

// A file created for binary writing. Writes are buffered; Flush puts every
// byte on the disk.
class OutputFile {
 public:
  // Creates path, or truncates it unless mustBeNew. Messages name the file as
  // shownAs, or as path when that is empty.
  OutputFile(const fs::path& path, bool mustBeNew, fs::path shownAs = {});
  virtual ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  virtual void Write(const void* data, std::size_t size);
  // The buffered bytes to the system, then the system's to the disk.
  virtual void Flush();
  virtual void Close();
  const fs::path& Path() const { return path_; }
  const fs::path& ShownAs() const { return shownAs_; }

 protected:
  // For tests' files that fail on purpose: nothing is opened.
  OutputFile(fs::path path, fs::path shownAs) : path_(std::move(path)), shownAs_(std::move(shownAs)) {}

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;

  void Drain();
  // Writes size bytes to the file now, without the buffer.
  void WriteThrough(const char* data, std::size_t size);

  fs::path path_;
  fs::path shownAs_;
  NativeFile handle_ = kNoFile;
  std::string buffer_;
};

// A plain file opened for reading only. Anything else (a folder, a pipe, a
// device, a socket) is refused with FileError (Step::Read) before it is
// opened for reading, so that no open or read waits for a writer or for
// input.
class InputFile {
 public:
  explicit InputFile(const fs::path& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::uint64_t Size();
  // Reads up to size bytes; returns how many came.
  std::size_t Read(void* data, std::size_t size);

 private:
  fs::path path_;
  NativeFile handle_ = kNoFile;
};

// The file-system steps of replacing a file.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A new file "~zv" + random hex + ".tmp" in folder; messages name it as
  // shownAs, the file it is to become.
  virtual std::unique_ptr<OutputFile> CreateTemporary(const fs::path& folder, const fs::path& shownAs);
  // Puts replacement in target's place. With a backup path and an existing
  // target, the target becomes the backup first, replacing an older backup
  // in one step (see the top of this file for what each system keeps bound
  // meanwhile); when that cannot be done, raises FileError with target,
  // backup and replacement as they were: Step::ReadOnly naming the target
  // when it is marked read-only (Windows keeps such a file from being
  // replaced), otherwise Step::Backup naming the file that is held (the
  // target or the backup). Without a backup the target
  // is replaced. Raises FileError (Step::Replace) when the replacement cannot
  // take its place, and FileError (Step::Flush) when the folder cannot be
  // synced after the new file is in place.
  virtual void Replace(const fs::path& target, const fs::path& replacement, const fs::path& backup);
  virtual bool Remove(const fs::path& path);
};

// The system's own.
FileSystem& TheFileSystem();

// A name for a temporary file in folder, "~zv" + random hex + ".tmp"; not
// looked up.
fs::path TemporaryName(const fs::path& folder);

// Raises FileError (Step::Create) when target is there but is not a file (a
// folder, a device, a pipe): nothing a whole file may replace.
void CheckReplaceable(const fs::path& target);

// Writes a whole file through a temporary file: write fills it, the file is
// flushed, then put in target's place (see FileSystem::Replace). A target
// that CheckReplaceable refuses is refused before anything is written. On
// any failure the temporary file is removed and the error raised again;
// target and backup stay as they were unless the failure is the last move.
void ReplaceFileWith(FileSystem& files, const fs::path& target, const fs::path& backup,
                     const std::function<void(OutputFile&)>& write);

// From now on an interrupt of the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT
// or a SIGPIPE sent from outside; on Windows Ctrl+C, Ctrl+Break or the
// console closed) removes the temporary file ReplaceFileWith is writing, if
// any, says message on the standard error stream (when not null) and ends
// the process with status 128 + the signal's number: 130 for SIGINT and
// Ctrl+C, 143 for SIGTERM and the other console events. A write of the
// process to a pipe that is closed no longer ends it: the write fails with
// EPIPE, for its caller to report. An interrupt that comes once the file is whole waits for
// the replace to end (see ReplaceStep). For a command-line program, whose
// temporary file would otherwise stay in the user's folder.
void RemoveTemporaryFileOnInterrupt(const char* message = nullptr);

// The temporary file being written, for the interrupt handler: noted when
// created (with interrupts held off from before its creation, so none comes
// between), forgotten once put in place or removed. One at a time.
void NoteTemporaryFile(const fs::path& path);
void ForgetTemporaryFile();
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  unsigned char saved_[256];  // the signal mask before, off Windows
};

// The part of a path as typed (UTF-8) up to and with its last separator ("\\",
// "/" or a drive's ":" on Windows, "/" elsewhere): the folder as written;
// empty for a bare name.
std::string_view FolderPart(std::string_view path);
// The folder as the system itself resolves it, absolute. On POSIX systems
// ".." follows symbolic links, so only the resolved path names the same
// folder; on Windows ".." is resolved on the text. Nothing when it cannot be
// resolved.
std::optional<fs::path> ResolvedFolder(const fs::path& folder);
// True when the system's file functions take a path this long: on Windows
// MAX_PATH less its terminating zero (the "\\?\" prefix is not used);
// elsewhere any length.
bool WithinPathLimit(const fs::path& path);
// True when the file system would take a file created at path: its name
// within the limit of its folder's file system (NAME_MAX bytes, 255 UTF-16
// units on Windows) and the whole path within the system's (PATH_MAX bytes;
// on Windows WithinPathLimit of the absolute path).
bool NameWithinLimits(const fs::path& path);

// ---- names as the file system compares them ----

// The path of the file that path creates or opens: on Windows the last part
// loses its trailing dots and spaces ("a.jww. " opens a.jww); elsewhere the
// path as it is.
fs::path StoredPath(const fs::path& path);
// True when a and b lead to one file. When both are there, by the file's
// identity (another spelling, a link, the folder by another path); otherwise
// by name, as the system compares names (Windows: StoredPath, letters of
// either case alike), in the same folder.
bool SameFile(const fs::path& a, const fs::path& b);

// ---- the replace and an interrupt ----
//
// ReplaceFileWith holds interrupts off from the moment the new file is whole
// on the disk until it is in place, so an interrupt (see
// RemoveTemporaryFileOnInterrupt) either comes while the new file is being
// written, and removes it, or waits for the replace to end. The steps, and
// what an interrupt there leaves (target T, backup B, new file N):
//   Writing   N incomplete under its temporary name: N removed; T and B as
//             they were.
//   Complete  N whole and flushed: held; the replace goes on.
//   BackedUp  T is B now (the older B replaced in one step), N still under
//             its temporary name: held; the replace goes on. On POSIX T
//             also keeps its name (B is a hard link of it) unless the file
//             system takes no links. Only an end no program can stop
//             (SIGKILL, a power cut) leaves this state on the disk: the
//             previous T is kept as B, N under its temporary name.
//   Replaced  N is T: the interrupt, held till now, ends the process.
// When the last move fails after the backup was made and no file is left at
// T, N stays under its temporary name and the error says which
// (FileError::Step::Replace); where T is still there (the backup was a hard
// link), N is removed.
enum class ReplaceStep { Complete, BackedUp, Replaced };
// Called at each step with interrupts held, for tests that interrupt the
// replace at a given step; nothing is called unless a test sets it.
using ReplaceStepHook = void (*)(ReplaceStep);
void SetReplaceStepHook(ReplaceStepHook hook);
void CallReplaceStepHook(ReplaceStep step);

}  // namespace zorvik::sys
