// Opening a file with the program the system associates with its type: the
// shell's "open" on Windows, the desktop's opener elsewhere. The program is
// started and not waited for.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zorvik::sys {

// Why a file could not be opened with its program: no program is associated
// with its type, or the system's reason (UTF-8, in the system's language).
struct OpenFailure {
  bool NoProgram = false;
  std::string Reason;  // empty when NoProgram
};

std::optional<OpenFailure> OpenWithAssociatedProgram(const std::filesystem::path& path);

}  // namespace zorvik::sys
