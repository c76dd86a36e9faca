// The system's file steps with one of them failing, as a full disk, a
// failing disk or a file another program holds open would make it fail.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "sys/Files.hpp"

namespace zorvik::test {

class FaultyFiles : public sys::FileSystem {
 public:
  enum class Fault { Create, Write, Flush, Backup, ReadOnly, Replace };
  // With Fault::Write, the write fails once writeLimit bytes are written.
  explicit FaultyFiles(Fault fault, std::uint64_t writeLimit = 0) : fault_(fault), writeLimit_(writeLimit) {}

  std::unique_ptr<sys::OutputFile> CreateTemporary(const std::filesystem::path& folder,
                                                   const std::filesystem::path& shownAs) override {
    if (fault_ == Fault::Create) Fail(sys::FileError::Step::Create, shownAs);
    auto file = FileSystem::CreateTemporary(folder, shownAs);
    if (fault_ != Fault::Write && fault_ != Fault::Flush) return file;
    return std::make_unique<FailingFile>(std::move(file), fault_, writeLimit_);
  }
  // A locked file makes the rotation fail before it changes anything.
  void Replace(const std::filesystem::path& target, const std::filesystem::path& replacement,
               const std::filesystem::path& backup) override {
    if (fault_ == Fault::Backup) Fail(sys::FileError::Step::Backup, backup);
    // A read-only old file, as Windows keeps it from being replaced.
    if (fault_ == Fault::ReadOnly) Fail(sys::FileError::Step::ReadOnly, target);
    if (fault_ == Fault::Replace) Fail(sys::FileError::Step::Replace, target);
    FileSystem::Replace(target, replacement, backup);
  }

 private:
  [[noreturn]] static void Fail(sys::FileError::Step step, const std::filesystem::path& file) {
    throw sys::FileError(step, file, "the test's fault");
  }

  class FailingFile : public sys::OutputFile {
   public:
    FailingFile(std::unique_ptr<sys::OutputFile> file, Fault fault, std::uint64_t limit)
        : OutputFile(file->Path(), file->ShownAs()), file_(std::move(file)), fault_(fault), left_(limit) {}
    void Write(const void* data, std::size_t size) override {
      if (fault_ == Fault::Write && size > left_) {
        file_->Write(data, static_cast<std::size_t>(left_));
        left_ = 0;
        Fail(sys::FileError::Step::Write, ShownAs());
      }
      file_->Write(data, size);
      left_ -= size;
    }
    void Flush() override {
      if (fault_ == Fault::Flush) Fail(sys::FileError::Step::Flush, ShownAs());
      file_->Flush();
    }
    void Close() override { file_->Close(); }

   private:
    std::unique_ptr<sys::OutputFile> file_;
    Fault fault_;
    std::uint64_t left_;
  };

  Fault fault_;
  std::uint64_t writeLimit_;
};

}  // namespace zorvik::test
