#include "sys/Files.hpp"

#include <random>

namespace zorvik::sys {
namespace {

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
    case FileError::Step::ReadOnly:
      return "cannot replace the read-only file ";
    case FileError::Step::Replace:
      return "cannot put in place ";
    case FileError::Step::Read:
      return "cannot read ";
  }
  return "cannot use ";
}

}  // namespace

FileError::FileError(Step step, fs::path file, std::string reason)
    : std::runtime_error(StepVerb(step) + DisplayPath(file, nullptr) + ": " + reason),
      step(step),
      file(std::move(file)),
      reason(std::move(reason)) {}

fs::path FolderOf(const fs::path& file) { return file.parent_path() / fs::path(); }

fs::path FolderOrCurrent(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// ---- OutputFile ----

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

// ---- replacing a file ----

fs::path TemporaryName(const fs::path& folder) {
  static std::mt19937_64 random{std::random_device{}()};
  static const char* const kHex = "0123456789abcdef";
  std::string name = "~zv";
  for (std::uint64_t bits = random(), i = 0; i < 8; ++i, bits >>= 4) name += kHex[bits & 15];
  name += ".tmp";
  return folder / PathFromUtf8(name);
}

std::unique_ptr<OutputFile> FileSystem::CreateTemporary(const fs::path& folder, const fs::path& shownAs) {
  for (int attempt = 0;; ++attempt) {
    const fs::path name = TemporaryName(folder);
    try {
      return std::make_unique<OutputFile>(name, true, shownAs);
    } catch (const FileError&) {
      // A name taken already: another one. Any other reason is the folder's.
      if (attempt >= 16 || !FileExists(name)) throw;
    }
  }
}

bool FileSystem::Remove(const fs::path& path) { return RemoveFile(path); }

FileSystem& TheFileSystem() {
  static FileSystem files;
  return files;
}

void CheckReplaceable(const fs::path& target) {
  // Renaming over a folder fails, but over a device node or a pipe it would
  // take the node's name away: neither is a file the user meant to replace.
  const EntryKind kind = KindOf(target);
  if (kind == EntryKind::Folder) throw FileError(FileError::Step::Create, target, "a folder of that name is there");
  if (kind == EntryKind::Other)
    throw FileError(FileError::Step::Create, target, "something that is not a file (a device or a pipe) is there");
}

void ReplaceFileWith(FileSystem& files, const fs::path& target, const fs::path& backup,
                     const std::function<void(OutputFile&)>& write) {
  CheckReplaceable(target);

  std::unique_ptr<OutputFile> file;
  {
    const InterruptsHeld held;
    file = files.CreateTemporary(FolderOf(target), target);
    NoteTemporaryFile(file->Path());
  }
  const fs::path temporary = file->Path();
  const auto removeTemporary = [&] {
    file.reset();  // closes it, whatever failed
    files.Remove(temporary);
    ForgetTemporaryFile();
  };
  try {
    write(*file);
    file->Flush();
    file->Close();
    file.reset();
  } catch (...) {
    removeTemporary();
    throw;
  }

  // The new file is whole on the disk: an interrupt from here on waits until
  // it is in place (the steps are listed with ReplaceStep).
  const InterruptsHeld held;
  CallReplaceStepHook(ReplaceStep::Complete);
  try {
    files.Replace(target, temporary, backup);
  } catch (const FileError& e) {
    // The old file became the backup but the new one could not take its
    // place: it is all there is of the new file, so it stays, and the message
    // says where.
    if (e.step == FileError::Step::Replace && !backup.empty() && KindOf(target) == EntryKind::None &&
        FileExists(temporary)) {
      ForgetTemporaryFile();
      throw FileError(e.step, e.file, e.reason + "; the new file is kept as " + DisplayPath(temporary, nullptr));
    }
    removeTemporary();
    throw;
  } catch (...) {
    removeTemporary();
    throw;
  }
  ForgetTemporaryFile();
  CallReplaceStepHook(ReplaceStep::Replaced);
}

namespace {
ReplaceStepHook replaceStepHook = nullptr;
}  // namespace

void SetReplaceStepHook(ReplaceStepHook hook) { replaceStepHook = hook; }

void CallReplaceStepHook(ReplaceStep step) {
  if (replaceStepHook) replaceStepHook(step);
}

}  // namespace zorvik::sys
