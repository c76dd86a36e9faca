/*
 * Connects the tool to the process it runs in: arguments, output, typed lines and the program
 * associated with a file. Text crosses this boundary as UTF-8, and _WIN32 selects one of two sets
 * of the same functions. The Windows set converts to and from UTF-16 for the command line and the
 * console, while the other works on bytes through C's streams. Opening a file returns nothing on
 * success and a message on failure.
 */
#include <cstdio>
#include <cstring>

#include "cli/Host.hpp"
#include "sys/Files.hpp"

#ifdef _WIN32
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
extern char** environ;
#endif

namespace zorvik::cli {

#ifdef _WIN32

namespace {

// The first call, given no buffer, returns the byte count, and the second fills a string of that
// size. With an explicit length no terminating zero is counted, so L"é" gives 2 bytes. A failed
// count gives an empty string.
std::string WideToUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Utf8ToWide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
  return out;
}

// A console shows UTF-16 whatever its code page; a file or pipe gets UTF-8.
void Write(DWORD which, std::string_view text) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  DWORD written = 0;
  // GetConsoleMode fails on a file or pipe, so the call itself is the test and the mode goes
  // unread.
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = Utf8ToWide(text);
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
}

}  // namespace

std::vector<std::string> CommandLineArguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return args;
  for (int i = 1; i < count; ++i) args.push_back(WideToUtf8(wide[i]));
  LocalFree(wide);
  return args;
}

void SystemHost::Out(std::string_view text) { Write(STD_OUTPUT_HANDLE, text); }
void SystemHost::Err(std::string_view text) { Write(STD_ERROR_HANDLE, text); }

// A console, not merely a character device: NUL counts as one for _isatty.
bool SystemHost::Interactive() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) && GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode);
}

bool SystemHost::ErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode);
}

std::optional<std::string> SystemHost::ReadLine() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  std::wstring line;
  wchar_t c = 0;
  DWORD read = 0;
  // Units are gathered one by one but converted as a whole line, so a surrogate pair is not
  // converted in halves.
  while (ReadConsoleW(input, &c, 1, &read, nullptr) && read == 1) {
    if (c == L'\n') return WideToUtf8(line);
    if (c != L'\r') line += c;
  }
  if (line.empty()) return std::nullopt;
  return WideToUtf8(line);
}

std::optional<std::string> SystemHost::OpenWithAssociatedProgram(const std::filesystem::path& path) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring& file = path.native();
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", file.c_str(), L"", L"", SW_SHOW));
  // S_FALSE, COM already initialised on this thread, also counts as success and needs its
  // CoUninitialize; a failed call must not be balanced.
  if (SUCCEEDED(com)) CoUninitialize();
  if (result > 32) return std::nullopt;
  return "the shell refused to open it (code " + std::to_string(result) + ")";
}

#else

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

// Through C's streams: iostreams would cost every run their start-up.
namespace {
void Put(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  // Flushed at each call, so text leaves in call order even when stdout is a buffered pipe and
  // stderr is not.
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
  // An int, so that EOF stays distinct from the byte 0xFF.
  int c;
  while ((c = std::fgetc(stdin)) != EOF && c != '\n') line += static_cast<char>(c);
  // An empty line returns an empty string; only the end of input with nothing read returns
  // nullopt. A last line "abc" without a line end is still returned.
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
  // A writable copy, because argv takes char*; it must live until the spawn call returns.
  std::string file = path.native();
  char* argv[] = {const_cast<char*>(opener), file.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself. Zero means the opener was started, not that it
  // opened the file.
  const int error = posix_spawnp(&pid, opener, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return std::string("cannot start ") + opener + ": " + std::strerror(error);
  return std::nullopt;
}

#endif

}  // namespace zorvik::cli
