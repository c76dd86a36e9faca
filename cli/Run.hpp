// One run of zorvik-cli: read the command line, check the drawings, and
// write the index drawing of the same settings through the same step as the
// window, so the tool writes exactly the file the window would write.
#pragma once

#include <string>
#include <vector>

#include "cli/Host.hpp"

namespace zorvik::cli {

enum ExitStatus { kWritten = 0, kFailed = 1, kUsage = 2 };

// args: the arguments after the program name, UTF-8. Prints the written
// path on success, messages on the host's error stream otherwise.
int RunCli(const std::vector<std::string>& args, Host& host);

// Said when an interrupt ends the run: a file half written is gone by then,
// and one written whole is in place.
inline constexpr const char* kInterruptedMessage = "zorvik-cli: interrupted\n";

}  // namespace zorvik::cli
