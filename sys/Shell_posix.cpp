// The desktop's opener off Windows. It runs apart from us: the path is its
// one argument (no shell reads it), and its standard streams go nowhere, so
// a caller that reads our output does not wait for the drawing program to
// end.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>

#include "sys/Shell.hpp"

extern char** environ;

namespace zorvik::sys {

std::optional<OpenFailure> OpenWithAssociatedProgram(const std::filesystem::path& path) {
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
  if (error != 0)
    return OpenFailure{.NoProgram = false, .Reason = std::string("cannot start ") + opener + ": " + std::strerror(error)};
  return std::nullopt;
}

}  // namespace zorvik::sys
