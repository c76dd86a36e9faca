// zorvik.exe itself: started as a user starts it, from a folder of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/GuiDriver.hpp"
#include "support/TempDir.hpp"

namespace zorvik::test {
namespace {

namespace fs = std::filesystem;

// Tests the built program from outside, through what Windows can see of it. One test copies it
// into a fresh folder, starts it, finds its window by enumeration, reads the folder shown there,
// closes it and then reads the settings file left behind. StartAndClose does that work and hands
// the results back in a Started. The other tests read the version block, icons and manifest out of
// the built file without starting it. Both ways begin at the path built here, taken relative to
// the folder of the running test executable.
fs::path BuiltProgram() {
  std::wstring self(MAX_PATH, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
  return fs::path(self).parent_path() / ZORVIK_EXE;
}

// Carries data both ways through the enumeration: the caller fills in process, the callback fills
// in window, which stays null until a match.
struct Found {
  DWORD process;
  HWND window = nullptr;
};

// Matching the process id as well as the title keeps another running copy from being taken for the
// one just started. Returning FALSE ends the enumeration at the first match.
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
  // Class names compare without regard to case. A longer name is cut to 7 characters by the
  // buffer, so it can't pass for "Edit".
  if (lstrcmpiW(cls, L"Edit") == 0 && (GetWindowLongW(hwnd, GWL_STYLE) & ES_READONLY)) {
    *reinterpret_cast<HWND*>(data) = hwnd;
    return FALSE;
  }
  return TRUE;
}

// zorvik.exe copied into folder (under dir) and started there, then closed:
// what it showed and what it stored.
struct Started {
  // Stays empty when the window has no read-only edit, which then fails the caller's comparison.
  std::wstring folderShown;
  std::string settings;
};

// Returns void because the ASSERT macros need it, so results travel through run.
void StartAndClose(const fs::path& folder, Started& run) {
  fs::create_directories(folder);
  const fs::path program = folder / L"zorvik.exe";
  ASSERT_TRUE(CopyFileW(BuiltProgram().c_str(), program.c_str(), TRUE)) << BuiltProgram().string();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence a mutable string. The quotes keep a path
  // with spaces together as one argument.
  std::wstring commandLine = L"\"" + program.wstring() + L"\"";
  ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             folder.c_str(), &startup, &process));
  WaitForInputIdle(process.hProcess, 20000);
  Found found{process.dwProcessId};
  // An idle process may not have its window up yet, so this polls up to 200 times, 50 ms apart,
  // about 10 seconds.
  for (int i = 0; i < 200 && !found.window; ++i) {
    EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&found));
    if (!found.window) Sleep(50);
  }
  ASSERT_NE(found.window, nullptr);
  EXPECT_EQ(TextOf(GetWindow(found.window, GW_OWNER)), L"Zorvik");
  // A modal box disables its owner, so an enabled window means none is open over it.
  EXPECT_TRUE(IsWindowEnabled(found.window)) << "no box waits before the window";
  RECT frame{};
  GetWindowRect(found.window, &frame);
  EXPECT_EQ(frame.left, 192);
  EXPECT_EQ(frame.top, 109);
  HWND folderEdit = nullptr;
  EnumChildWindows(found.window, FindReadOnlyEdit, reinterpret_cast<LPARAM>(&folderEdit));
  // Another process's control: its text comes by message, not GetWindowText.
  if (folderEdit) {
    // The length leaves out the terminator but WM_GETTEXT's size includes it: 5 characters need a
    // buffer of 6, and the returned 5 trims it again.
    std::wstring text(static_cast<std::size_t>(SendMessageW(folderEdit, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(folderEdit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    run.folderShown = text;
  }

  PostMessageW(found.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
  // Starts at 1 so that a failed query can't pass as a clean exit.
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Read only after the wait for the process to end, so that what it stores while closing is
  // included.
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
    Started run;
    StartAndClose(folder, run);
    EXPECT_EQ(run.folderShown, folder.wstring() + L"\\");
    // rfind from position 0 tests for a prefix. It stops after "NFLD=" because that value depends
    // on the folder. The stored position is the one the frame was checked against.
    EXPECT_EQ(run.settings.rfind("[Form]\r\nF1_X=192\r\nF1_Y=109\r\n[Sets]\r\nNEWF=INDEX\r\nNFLD=", 0), 0u)
        << run.settings;
    EXPECT_NE(run.settings.find("\r\nJVER=8\r\nPAPE=0\r\nYOKO=0\r\nTATE=0\r\nAUTO=1\r\nUPDN=0\r\nMOJI=0\r\n"),
              std::string::npos)
        << run.settings;
    if (!c.shiftJis) {
      // The line breaks on both sides pin the value as empty; "NFLD=" alone would match any value.
      EXPECT_NE(run.settings.find("\r\nNFLD=\r\n"), std::string::npos) << run.settings;
    }
  }
}

// Gives an empty string for a missing entry, so a comparison with real text fails. The length
// counts the terminator: "1.01" comes back as 5, and 4 characters are kept.
std::wstring VersionString(const std::vector<BYTE>& info, const wchar_t* name) {
  wchar_t* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
  if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return {};
  return std::wstring(value, length > 0 ? length - 1 : 0);
}

// The file's properties in Explorer: version 1.01 as in the title, the
// project's names, a Japanese description read back intact.
TEST(Program, CarriesItsVersionInformation) {
  const std::wstring program = BuiltProgram().wstring();
  DWORD handle = 0;
  // The size is 0 when the file has no version block, which the next check catches.
  std::vector<BYTE> info(GetFileVersionInfoSizeW(program.c_str(), &handle));
  ASSERT_FALSE(info.empty());
  ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00010000u);
  EXPECT_EQ(VersionString(info, L"FileVersion"), L"1.01");
  EXPECT_EQ(VersionString(info, L"ProductVersion"), L"1.01");
  EXPECT_EQ(VersionString(info, L"ProductName"), L"Zorvik");
  EXPECT_EQ(VersionString(info, L"CompanyName"), L"Zorvik Project");
  EXPECT_EQ(VersionString(info, L"LegalCopyright"), L"Copyright (C) 2026 Zorvik Project");
  EXPECT_EQ(VersionString(info, L"FileDescription"), L"JWW図面のインデックス図面作成ツール");
  EXPECT_EQ(VersionString(info, L"OriginalFilename"), L"zorvik.exe");
}

#pragma pack(push, 2)
// Mirrors the entry's layout in the resource, 14 bytes. Default alignment would pad it to 16 and
// break both the size check and the offsets below.
struct IconGroupEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

// Icons for every size Windows shows, the largest as PNG; a manifest that
// asks for GDI scaling.
TEST(Program, CarriesItsIconsAndManifest) {
  const HMODULE module =
      LoadLibraryExW(BuiltProgram().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  // Copies the bytes out, giving an empty string when the resource is missing.
  const auto resource = [&](const wchar_t* type, const wchar_t* name) {
    const HRSRC found = FindResourceW(module, name, type);
    if (!found) return std::string();
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(data, SizeofResource(module, found));
  };

  const std::string group = resource(MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(1));  // RT_GROUP_ICON
  ASSERT_GE(group.size(), 6u);
  WORD count = 0;
  std::memcpy(&count, group.data() + 4, 2);
  // A 6-byte header, its count at offset 4, precedes the entries: 8 icons make 6 + 8 * 14 = 118
  // bytes.
  ASSERT_EQ(group.size(), 6 + count * sizeof(IconGroupEntry));
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    IconGroupEntry entry{};
    std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
    // A byte can't hold 256, so the format writes it as 0.
    const int side = entry.width == 0 ? 256 : entry.width;
    sizes.push_back(side);
    EXPECT_EQ(entry.bitCount, 32) << side;
    const std::string image = resource(MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(entry.id));  // RT_ICON
    EXPECT_EQ(image.size(), entry.bytes) << side;
    if (side == 256) {
      EXPECT_EQ(image.rfind("\x89PNG\r\n\x1a\n", 0), 0u);
    }
    const auto icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, side, side, 0));
    EXPECT_NE(icon, nullptr) << side;
    // Loaded without LR_SHARED, so the icon belongs to the test and must be destroyed here.
    if (icon) DestroyIcon(icon);
  }
  // Compares order as well as content, so adding or reordering an icon means changing this list.
  EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));

  const std::string manifest = resource(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));  // RT_MANIFEST
  // Laid out by the program for each monitor's scale, never stretched.
  EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos);
  EXPECT_EQ(manifest.find("gdiScaling"), std::string::npos);
  EXPECT_NE(manifest.find("version=\"1.0.1.0\""), std::string::npos);
  FreeLibrary(module);
}

}  // namespace
}  // namespace zorvik::test
