// zorvik-cli's system off Windows: C's standard streams, the terminal, and
// the desktop's opener.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "cli/Host.hpp"

extern char** environ;

namespace zorvik::cli {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

// Through C's streams: iostreams would cost every run their start-up.
namespace {
void Put(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}
}  // namespace

void SystemHost::Out(std::string_view text) { Put(stdout, text); }
void SystemHost::Err(std::string_view text) { Put(stderr, text); }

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

// The opener runs apart from us: the path is its one argument (no shell
// reads it), and its standard streams go nowhere, so a caller that reads our
// output does not wait for the drawing program to end.
std::optional<std::string> SystemHost::OpenWithAssociatedProgram(const std::filesystem::path& path) {
#ifdef __APPLE__
  const char* opener = "open";
#else
  const char* opener = "xdg-open";
#endif
  std::string file = path.native();
  char* argv[] = {const_cast<char*>(opener), file.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, opener, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return std::string("cannot start ") + opener + ": " + std::strerror(error);
  return std::nullopt;
}

}  // namespace zorvik::cli
