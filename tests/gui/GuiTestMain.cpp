// Entry of the window tests.
//
// The Wine prefix is first set up as the window expects a Windows system to
// be, and the program starts itself again once so that Wine takes the
// settings (it reads them when a program starts):
// - On a virtual display there is no window manager, and Wine then waits for
//   one whenever a managed top-level window is hidden or destroyed, close to
//   a second each time: the windows of this test program are made unmanaged
//   (AppDefaults for this executable only).
// - The screen's scale is ZORVIK_DPI dots per inch (96 when unset), Wine's
//   LogPixels: the window is tested at 96, 144 and 192.
// Fonts are left as a user's system has them: a replacement of the window's
// font that earlier versions of these tests wrote into the prefix is removed.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

std::wstring ProgramFile() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return path;
}

// Sets name to value under key; true when it was so already.
bool EnsureValue(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY hkey;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &hkey, nullptr) !=
      ERROR_SUCCESS)
    return true;
  wchar_t current[64] = {};
  DWORD size = sizeof current - sizeof(wchar_t);
  const bool present =
      RegQueryValueExW(hkey, name, nullptr, nullptr, reinterpret_cast<BYTE*>(current), &size) == ERROR_SUCCESS &&
      value == current;
  if (!present)
    RegSetValueExW(hkey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(hkey);
  return present;
}

// Sets the number name under key; true when it was so already.
bool EnsureNumber(const wchar_t* key, const wchar_t* name, DWORD value) {
  HKEY hkey;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &hkey, nullptr) !=
      ERROR_SUCCESS)
    return true;
  DWORD current = 0, type = 0, size = sizeof current;
  const bool present = RegQueryValueExW(hkey, name, nullptr, &type, reinterpret_cast<BYTE*>(&current), &size) ==
                           ERROR_SUCCESS &&
                       type == REG_DWORD && current == value;
  if (!present) RegSetValueExW(hkey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(hkey);
  return present;
}

DWORD WantedDpi() {
  const wchar_t* dpi = _wgetenv(L"ZORVIK_DPI");
  return dpi && *dpi ? static_cast<DWORD>(_wtoi(dpi)) : 96;
}

// Removes name under key; true when it was not there.
bool EnsureNoValue(const wchar_t* key, const wchar_t* name) {
  return RegDeleteKeyValueW(HKEY_CURRENT_USER, key, name) != ERROR_SUCCESS;
}

bool PrefixReady() {
  const std::wstring path = ProgramFile();
  const std::wstring exe = path.substr(path.find_last_of(L"\\/") + 1);
  bool ready = EnsureValue(L"Software\\Wine\\AppDefaults\\" + exe + L"\\X11 Driver", L"Managed", L"N");
  ready = EnsureNumber(L"Control Panel\\Desktop", L"LogPixels", WantedDpi()) && ready;
  for (const wchar_t* face : {L"ＭＳ ゴシック", L"MS Gothic"})
    ready = EnsureNoValue(L"Software\\Wine\\Fonts\\Replacements", face) && ready;
  return ready;
}

int RunAgain() {
  const std::wstring path = ProgramFile();
  std::wstring commandLine = GetCommandLineW();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process))
    return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

}  // namespace

int main(int argc, char** argv) {
  if (UnderWine() && !PrefixReady()) {
    const int code = RunAgain();
    if (code >= 0) return code;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
