// zorvik-cli's system off Windows: C's standard streams, the terminal, and
// the desktop's opener.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/Host.hpp"

namespace zorvik::cli {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

// Through C's streams: iostreams would cost every run their start-up.
namespace {
// The system's reason when the text could not be written whole (EPIPE for a
// pipe whose reader is gone).
std::optional<std::string> Put(std::FILE* stream, std::string_view text) {
  errno = 0;
  const bool whole = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  if (std::fflush(stream) == 0 && whole) return std::nullopt;
  const int code = errno;
  std::clearerr(stream);
  return code != 0 ? std::strerror(code) : "the stream failed";
}
}  // namespace

void SystemHost::Out(std::string_view text) {
  if (outLost_) return;
  if (const auto failed = Put(stdout, text)) {
    outLost_ = true;
    Lost("output", *failed);
  }
}
void SystemHost::Err(std::string_view text) {
  if (errLost_) return;
  if (const auto failed = Put(stderr, text)) {
    errLost_ = true;
    Lost("error stream", *failed);
  }
}

bool SystemHost::Interactive() { return isatty(STDIN_FILENO) && isatty(STDERR_FILENO); }
bool SystemHost::ErrorIsTerminal() { return isatty(STDERR_FILENO); }

// One line of standard input without its line end; nothing at its end.
std::optional<std::string> SystemHost::ReadLine() {
  std::string line;
  int c;
  while ((c = std::fgetc(stdin)) != EOF && c != '\n') line += static_cast<char>(c);
  if (c == EOF && line.empty()) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace zorvik::cli
