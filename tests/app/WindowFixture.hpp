// The main window on the in-memory platform, with its program file in a
// temporary folder: the settings file and every drawing stay inside it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/MainWindow.hpp"
#include "support/TempDir.hpp"
#include "text/Encoding.hpp"
#include "ui/memory/MemoryPlatform.hpp"

namespace zorvik::test {

// Shift-JIS of a UTF-8 literal, so that expected texts are written in
// Japanese and checked apart from the escapes of the program.
inline std::string Sjis(std::string_view utf8) { return text::Utf8ToSjis(utf8).value(); }

class FormTest : public ::testing::Test {
 protected:
  FormTest() { Start(); }

  // A new window of a new program run on the same folder, not yet shown.
  void Start() {
    form.reset();
    platform = std::make_unique<ui::memory::MemoryPlatform>();
    platform->SetProgramPath(dir.folder() + "zorvik.exe");
    form = std::make_unique<app::MainWindow>(*platform);
  }
  void Show() { platform->MainWindow()->Show(); }
  void Restart() {
    Start();
    Show();
  }

  // A control of the window by its name.
  template <class T>
  T& Control(std::string_view name) {
    T* control = platform->Find<T>(name);
    if (!control) throw std::logic_error("the window has no control " + std::string(name) + " of that kind");
    return *control;
  }
  ui::memory::MemoryListBox& List() { return *platform->Find<ui::memory::MemoryListBox>("drawingList"); }
  std::vector<std::string> Items() { return List().Items(); }
  std::filesystem::path InDir(const std::string& name) const { return dir.path() / name; }
  std::string IniPath() const { return (dir.path() / "zorvik.ini").string(); }

  TempDir dir;
  std::unique_ptr<ui::memory::MemoryPlatform> platform;
  std::unique_ptr<app::MainWindow> form;
};

}  // namespace zorvik::test
