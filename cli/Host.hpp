// What zorvik-cli uses of the system it runs on: its output streams, the
// terminal for the one question it may ask, and the program associated with
// .jww files. SystemHost is the real one; tests give their own.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/Shell.hpp"

namespace zorvik::cli {

class Host {
 public:
  virtual ~Host() = default;
  // Texts are UTF-8.
  virtual void Out(std::string_view text) = 0;
  virtual void Err(std::string_view text) = 0;
  // True when a question can be put to a person: input comes from a terminal
  // and messages go to one.
  virtual bool Interactive() = 0;
  // True when the error stream goes to a terminal (progress is shown there).
  virtual bool ErrorIsTerminal() { return false; }
  // One line of input without its line end; nothing at the end of input.
  virtual std::optional<std::string> ReadLine() = 0;
  // Opens the file with the program associated with its type, without
  // waiting for it; why, when that could not be started.
  virtual std::optional<sys::OpenFailure> OpenWithAssociatedProgram(const std::filesystem::path& path) = 0;
  // Why part of the output could not be printed (a pipe closed by its
  // reader), UTF-8; nothing while all of it was.
  virtual std::optional<std::string> LostOutput() { return std::nullopt; }
};

// The terminal, the standard streams and the system's "open" of the process.
class SystemHost : public Host {
 public:
  void Out(std::string_view text) override;
  void Err(std::string_view text) override;
  bool Interactive() override;
  bool ErrorIsTerminal() override;
  std::optional<std::string> ReadLine() override;
  std::optional<sys::OpenFailure> OpenWithAssociatedProgram(const std::filesystem::path& path) override {
    return sys::OpenWithAssociatedProgram(path);
  }
  // A stream that fails is written to no more; the first failure is kept.
  std::optional<std::string> LostOutput() override { return lost_; }

 private:
  void Lost(std::string_view stream, const std::string& reason) {
    if (!lost_) lost_ = "cannot write to the standard " + std::string(stream) + ": " + reason;
  }
  std::optional<std::string> lost_;
  bool outLost_ = false, errLost_ = false;
};

// The arguments after the program name, in UTF-8. On Windows they are taken
// from the UTF-16 command line, so names outside the system's code page
// arrive whole.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace zorvik::cli
