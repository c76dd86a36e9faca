// The packaged zorvik.exe, started as a user starts it: its window comes, it
// takes two drawings from the file-open dialog, writes the index drawing and
// closes. The same steps with the Debug build's zorvik.exe give the same
// bytes.
//
//   package_smoke PACKAGED.exe DEBUG.exe     (Windows paths; run under Wine)
//
// Prints what failed on stderr and exits 1; exits 0 when both runs write the
// same index drawing.
#include <windows.h>
// after windows.h, which it needs
#include <dlgs.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "version.hpp"

namespace {

namespace fs = std::filesystem;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::wstring TextOf(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The first visible top-level window of a process whose class is given, or
// whose title is given when the class is empty.
struct Search {
  DWORD process;
  const wchar_t* className;
  std::wstring title;
  HWND found = nullptr;
};

BOOL CALLBACK Match(HWND hwnd, LPARAM data) {
  auto& s = *reinterpret_cast<Search*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (process != s.process || !IsWindowVisible(hwnd)) return TRUE;
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  if (s.className ? std::wstring(name) == s.className : TextOf(hwnd) == s.title) {
    s.found = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND WaitForWindow(DWORD process, const wchar_t* className, const std::wstring& title, const char* what) {
  for (int i = 0; i < 400; ++i) {
    Search s{process, className, title};
    EnumWindows(Match, reinterpret_cast<LPARAM>(&s));
    if (s.found) return s.found;
    Sleep(50);
  }
  throw Failure(std::string("no ") + what + " came");
}

HWND ChildWithText(HWND parent, const std::wstring& text) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (TextOf(child) == text) return child;
  throw Failure("the window has no control named as expected");
}

// A click as the button's parent receives it; posted, because the handler
// may open a modal dialog.
void Click(HWND window, HWND button) {
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Runs program from folder, where the drawings a.jww and b.jww are, and
// returns the index drawing it writes there.
std::string IndexDrawingOf(const fs::path& program, const fs::path& folder) {
  fs::remove(folder / L"zorvik.exe");
  fs::remove(folder / L"zorvik.ini");
  fs::remove(folder / L"INDEX.JWW");
  fs::copy_file(program, folder / L"zorvik.exe");

  const fs::path exe = folder / L"zorvik.exe";
  std::wstring commandLine = L"\"" + exe.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &process))
    throw Failure("cannot start zorvik.exe");
  CloseHandle(process.hThread);
  struct Closer {
    HANDLE process;
    ~Closer() {
      if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 1);
      CloseHandle(process);
    }
  } closer{process.hProcess};
  WaitForInputIdle(process.hProcess, 20000);

  std::wstring title = L"Zorvik Ver.";
  for (const char* c = zorvik::kVersionShown; *c; ++c) title += static_cast<wchar_t>(*c);
  const HWND window = WaitForWindow(process.dwProcessId, nullptr, title, "main window");

  Click(window, ChildWithText(window, L"\u8FFD\u52A0"));  // 追加 (add)
  const HWND dialog = WaitForWindow(process.dwProcessId, L"#32770", {}, "file-open dialog");
  SetWindowTextW(GetDlgItem(dialog, cmb13), L"\"a.jww\" \"b.jww\"");
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  for (int i = 0; i < 200 && IsWindow(dialog); ++i) Sleep(50);
  if (IsWindow(dialog)) throw Failure("the file-open dialog stayed");

  // 設定保存してJWW起動 (store the settings and open the drawing): a fresh
  // start's grid follows the list, so the two drawings get a cell each and
  // nothing is asked.
  Click(window, ChildWithText(window, L"\u8A2D\u5B9A\u4FDD\u5B58\u3057\u3066JWW\u8D77\u52D5"));
  const fs::path index = folder / L"INDEX.JWW";
  for (int i = 0; i < 400 && !fs::exists(index); ++i) Sleep(50);
  if (!fs::exists(index)) throw Failure("no index drawing was written");
  // Where no program opens .jww files (as under Wine), the window says the
  // index was written but not opened; its OK ends the box.
  for (int i = 0; i < 100; ++i) {
    Search box{process.dwProcessId, L"#32770", {}};
    EnumWindows(Match, reinterpret_cast<LPARAM>(&box));
    if (box.found) {
      PostMessageW(box.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      for (int j = 0; j < 200 && IsWindow(box.found); ++j) Sleep(50);
      break;
    }
    Sleep(50);
  }

  PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) throw Failure("the program did not end");
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  if (code != 0) throw Failure("the program ended with status " + std::to_string(code));
  return ReadBytes(index);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: package_smoke PACKAGED.exe DEBUG.exe\n");
    return 2;
  }
  // A folder of its own under the temporary folder, removed at the end.
  const fs::path folder = fs::temp_directory_path() / (L"zorvik-smoke-" + std::to_wstring(GetCurrentProcessId()));
  int status = 1;
  try {
    fs::create_directories(folder);
    // Two drawings to list: the index drawing names them and never reads them.
    std::ofstream(folder / L"a.jww", std::ios::binary) << "a";
    std::ofstream(folder / L"b.jww", std::ios::binary) << "b";
    const std::string packaged = IndexDrawingOf(argv[1], folder);
    const std::string debug = IndexDrawingOf(argv[2], folder);
    if (packaged.rfind("JwwData.", 0) != 0) throw Failure("the packaged program wrote no JWW file");
    if (packaged != debug) throw Failure("the packaged and the Debug program wrote different index drawings");
    std::printf("package_smoke: the packaged zorvik.exe wrote the Debug build's index drawing (%zu bytes)\n",
                packaged.size());
    status = 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "package_smoke: %s\n", e.what());
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  return status;
}
