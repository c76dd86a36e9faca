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

TEST(Program, RunsItsWindowAndStoresItsSettingsBesideItselfWhenClosed) {
  TempDir dir;
  const fs::path program = dir.path() / L"zorvik.exe";
  ASSERT_TRUE(CopyFileW(BuiltProgram().c_str(), program.c_str(), TRUE)) << BuiltProgram().string();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + program.wstring() + L"\"";
  ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             dir.path().c_str(), &startup, &process));
  WaitForInputIdle(process.hProcess, 20000);
  Found found{process.dwProcessId};
  for (int i = 0; i < 200 && !found.window; ++i) {
    EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&found));
    if (!found.window) Sleep(50);
  }
  ASSERT_NE(found.window, nullptr);
  EXPECT_EQ(TextOf(GetWindow(found.window, GW_OWNER)), L"Zorvik");
  RECT frame{};
  GetWindowRect(found.window, &frame);
  EXPECT_EQ(frame.left, 192);
  EXPECT_EQ(frame.top, 109);

  PostMessageW(found.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  const std::string settings = ReadFileBytes(dir.path() / L"zorvik.ini");
  EXPECT_EQ(settings.rfind("[Form]\r\nF1_X=192\r\nF1_Y=109\r\n[Sets]\r\nNEWF=INDEX\r\n", 0), 0u) << settings;
}

}  // namespace
}  // namespace zorvik::test
