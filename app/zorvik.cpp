// Program entry of zorvik.exe: the application title, the one main window
// and its message loop. The program ends when the window closes.
#include <windows.h>

#include <exception>

#include "app/MainWindow.hpp"
#include "ui/win32/Win32Platform.hpp"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  zorvik::ui::Win32Platform platform;
  platform.SetApplicationTitle("Zorvik");
  try {
    zorvik::app::MainWindow form(platform);
    return platform.Run();
  } catch (const std::exception& e) {
    platform.ShowError(e.what());
    return 1;
  }
}
