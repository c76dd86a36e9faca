// zorvik.exe itself: started as a user starts it, from a folder of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "gui/GuiDriver.hpp"
#include "support/TempDir.hpp"

namespace zorvik::test {
namespace {

namespace fs = std::filesystem;

fs::path BuiltProgram() {
  std::wstring self(MAX_PATH, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
  return fs::path(self).parent_path() / ZORVIK_EXE;
}

struct Found {
  DWORD process;
  HWND window = nullptr;
};

BOOL CALLBACK FindMainWindow(HWND hwnd, LPARAM data) {
  auto& found = *reinterpret_cast<Found*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (process == found.process && IsWindowVisible(hwnd) && TextOf(hwnd) == L"Zorvik Ver.1.01") {
    found.window = hwnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindReadOnlyEdit(HWND hwnd, LPARAM data) {
  wchar_t cls[8] = {};
  GetClassNameW(hwnd, cls, 8);
  if (lstrcmpiW(cls, L"Edit") == 0 && (GetWindowLongW(hwnd, GWL_STYLE) & ES_READONLY)) {
    *reinterpret_cast<HWND*>(data) = hwnd;
    return FALSE;
  }
  return TRUE;
}

// zorvik.exe copied into folder (under dir) and started there, then closed:
// what it showed and what it stored.
struct Run {
  std::wstring folderShown;
  std::string settings;
};

void StartAndClose(const fs::path& folder, Run& run) {
  fs::create_directories(folder);
  const fs::path program = folder / L"zorvik.exe";
  ASSERT_TRUE(CopyFileW(BuiltProgram().c_str(), program.c_str(), TRUE)) << BuiltProgram().string();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + program.wstring() + L"\"";
  ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             folder.c_str(), &startup, &process));
  WaitForInputIdle(process.hProcess, 20000);
  Found found{process.dwProcessId};
  for (int i = 0; i < 200 && !found.window; ++i) {
    EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&found));
    if (!found.window) Sleep(50);
  }
  ASSERT_NE(found.window, nullptr);
  EXPECT_EQ(TextOf(GetWindow(found.window, GW_OWNER)), L"Zorvik");
  EXPECT_TRUE(IsWindowEnabled(found.window)) << "no box waits before the window";
  RECT frame{};
  GetWindowRect(found.window, &frame);
  EXPECT_EQ(frame.left, 192);
  EXPECT_EQ(frame.top, 109);
  HWND folderEdit = nullptr;
  EnumChildWindows(found.window, FindReadOnlyEdit, reinterpret_cast<LPARAM>(&folderEdit));
  if (folderEdit) run.folderShown = TextOf(folderEdit);

  PostMessageW(found.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  run.settings = ReadFileBytes(folder / L"zorvik.ini");
}

// A folder whose name Shift-JIS cannot hold (Hangul; 𠮷, outside Shift-JIS,
// in a Japanese one) is the program's folder like any other: the window shows
// its defaults and the folder, and the settings are stored beside the
// program, the folder itself as empty.
TEST(Program, RunsItsWindowAndStoresItsSettingsBesideItselfInAnyFolder) {
  const struct {
    const char* name;
    const wchar_t* folder;
    bool shiftJis;
  } cases[] = {
      {"zorvik", L"zorvik", true},
      {"Hangul", L"\xB3C4\xAD6C", false},                              // 도구
      {"outside Shift-JIS", L"\x56F3\x9762\\\xD842\xDFB7\x7530\x90B8", false},  // 図面\𠮷田邸
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path folder = dir.path() / c.folder;
    Run run;
    StartAndClose(folder, run);
    EXPECT_EQ(run.folderShown, folder.wstring() + L"\\");
    EXPECT_EQ(run.settings.rfind("[Form]\r\nF1_X=192\r\nF1_Y=109\r\n[Sets]\r\nNEWF=INDEX\r\nNFLD=", 0), 0u)
        << run.settings;
    EXPECT_NE(run.settings.find("\r\nJVER=8\r\nPAPE=0\r\nYOKO=0\r\nTATE=0\r\nUPDN=0\r\nMOJI=0\r\n"),
              std::string::npos)
        << run.settings;
    if (!c.shiftJis) EXPECT_NE(run.settings.find("\r\nNFLD=\r\n"), std::string::npos) << run.settings;
  }
}

}  // namespace
}  // namespace zorvik::test
