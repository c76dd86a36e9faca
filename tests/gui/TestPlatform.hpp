// The Windows platform as the window tests and the pane's benchmark use it:
// the real one, with records of what the program asked of the system and
// folders of the test's own in place of the user's.
#pragma once

#include <windows.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/win32/Win32Platform.hpp"
#include "ui/win32/Win32Window.hpp"

namespace zorvik::test {

class TestPlatform : public ui::Win32Platform {
 public:
  // A control by its name ("drawingList"; the buttons of a radio group as
  // "backgroundGroup[0]"...), nullptr when unknown.
  HWND Handle(std::string_view name) const {
    auto it = handles_.find(name);
    return it == handles_.end() ? nullptr : it->second;
  }

  // Beeps sounded so far (each one sounds too).
  int BeepCount() const { return beeps_; }
  void Beep() override {
    ++beeps_;
    Win32Platform::Beep();
  }

  // Every path handed to ShellOpen; with ShellOpenEnabled false the shell
  // itself is not asked.
  std::vector<std::filesystem::path> ShellOpened;
  bool ShellOpenEnabled = true;
  std::optional<sys::OpenFailure> ShellOpen(const std::filesystem::path& path) override {
    ShellOpened.push_back(path);
    if (!ShellOpenEnabled) return std::nullopt;
    return Win32Platform::ShellOpen(path);
  }

  // A path that stands for the program file, so that the settings file goes
  // into the test's own folder; and the user's settings folder, so that
  // nothing is written into the real one. Empty: the system's.
  void SetProgramPath(std::filesystem::path path) { programPath_ = std::move(path); }
  void SetUserSettingsFolder(std::filesystem::path folder) { userSettingsFolder_ = std::move(folder); }
  std::filesystem::path ProgramPath() override {
    return programPath_.empty() ? Win32Platform::ProgramPath() : programPath_;
  }
  std::filesystem::path UserSettingsFolder() override {
    return userSettingsFolder_.empty() ? Win32Platform::UserSettingsFolder() : userSettingsFolder_;
  }

 protected:
  void Named(std::string_view name, HWND hwnd) override {
    if (hwnd)
      handles_[std::string(name)] = hwnd;
    else if (auto it = handles_.find(name); it != handles_.end())
      handles_.erase(it);
  }

 private:
  std::map<std::string, HWND, std::less<>> handles_;
  int beeps_ = 0;
  std::filesystem::path programPath_, userSettingsFolder_;
};

}  // namespace zorvik::test
