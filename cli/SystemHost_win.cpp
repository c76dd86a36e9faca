// zorvik-cli's system on Windows: the UTF-16 command line, the console's
// UTF-16 output, the shell's "open".
#include <windows.h>
#include <shellapi.h>

#include "cli/Host.hpp"
#include "sys/Files.hpp"
#include "text/Encoding.hpp"

namespace zorvik::cli {

namespace {

// A console shows UTF-16 whatever its code page; a file or pipe gets UTF-8.
// The system's reason when the text could not be written whole (a pipe
// whose reader is gone).
std::optional<std::string> Write(DWORD which, std::string_view text) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  DWORD written = 0;
  bool whole = false;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = text::Utf8ToWide(text);
    whole = WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
            written == wide.size();
  } else {
    whole = WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
            written == text.size();
  }
  if (whole || text.empty()) return std::nullopt;
  const DWORD code = GetLastError();
  return code != 0 ? sys::SystemErrorText(code) : "not every byte was written";
}

}  // namespace

// Takes the command line from the system because the char argv is in the process's code page,
// which may lack characters of a file name. If the split fails, the list is empty.
std::vector<std::string> CommandLineArguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return args;
  for (int i = 1; i < count; ++i) args.push_back(text::WideToUtf8(wide[i]));
  // The array and its strings are one block, so one LocalFree releases both, after the last
  // conversion.
  LocalFree(wide);
  return args;
}

void SystemHost::Out(std::string_view text) {
  if (outLost_) return;
  if (const auto failed = Write(STD_OUTPUT_HANDLE, text)) {
    outLost_ = true;
    Lost("output", *failed);
  }
}
void SystemHost::Err(std::string_view text) {
  if (errLost_) return;
  if (const auto failed = Write(STD_ERROR_HANDLE, text)) {
    errLost_ = true;
    Lost("error stream", *failed);
  }
}

// A console, not merely a character device: NUL counts as one for _isatty.
bool SystemHost::Interactive() {
  DWORD mode = 0;
  // Standard output plays no part, so it may be redirected while the session still counts as
  // interactive.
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
  while (ReadConsoleW(input, &c, 1, &read, nullptr) && read == 1) {
    if (c == L'\n') return text::WideToUtf8(line);
    if (c != L'\r') line += c;
  }
  // Reached when a read fails or returns no unit: text typed before that is still returned as a
  // line.
  if (line.empty()) return std::nullopt;
  return text::WideToUtf8(line);
}

}  // namespace zorvik::cli
