// The platform under the window when the command-line tool drives it: the
// window's controls stay in memory, and the effects that reach the user go to
// the terminal instead of boxes. The overwrite question is put on the
// terminal when there is one, answered Yes by --yes, and refused otherwise;
// an error box becomes a message the tool prints; the shell open happens only
// with --open.
#pragma once

#include <optional>
#include <string>

#include "cli/Host.hpp"
#include "ui/memory/MemoryPlatform.hpp"

namespace zorvik::cli {

struct CliChoices {
  bool Replace = false;  // --yes
  bool Open = false;     // --open
  std::string Target;    // the index drawing's path, UTF-8, for the question
  std::string Backup;    // its backup's path, UTF-8
};

class CliPlatform : public ui::memory::MemoryPlatform {
 public:
  CliPlatform(Host& host, CliChoices choices) : host_(host), choices_(std::move(choices)) {}

  bool AskYesNo(std::string_view question) override;
  void ShellOpen(const std::filesystem::path& path) override;

  // True when the overwrite question was asked and not answered Yes.
  bool Declined() const { return declined_; }
  // Why the written drawing could not be opened, after ShellOpen.
  const std::optional<std::string>& OpenFailure() const { return openFailure_; }

 private:
  Host& host_;
  CliChoices choices_;
  bool declined_ = false;
  std::optional<std::string> openFailure_;
};

}  // namespace zorvik::cli
