// A host for the tool's tests that keeps what the tool says and answers no
// question: not a terminal (unless a test says so), no program opens files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cli/Host.hpp"

namespace zorvik::cli {

class QuietHost : public Host {
 public:
  void Out(std::string_view text) override { out += text; }
  void Err(std::string_view text) override { err += text; }
  bool Interactive() override { return false; }
  bool ErrorIsTerminal() override { return terminal; }
  std::optional<std::string> ReadLine() override { return std::nullopt; }
  std::optional<sys::OpenFailure> OpenWithAssociatedProgram(const std::filesystem::path&) override {
    return std::nullopt;
  }
  std::string out, err;
  bool terminal = false;
};

}  // namespace zorvik::cli
