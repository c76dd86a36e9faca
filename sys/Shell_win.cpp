// The shell's "open" on Windows. The shell shows no box of its own: the
// caller says what went wrong, in its own words.
#include <objbase.h>
#include <windows.h>
#include <shellapi.h>

#include "sys/Files.hpp"
#include "sys/Shell.hpp"

namespace zorvik::sys {

std::optional<OpenFailure> OpenWithAssociatedProgram(const std::filesystem::path& path) {
  // The shell's handlers may be COM objects, which want an apartment.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = L"open";
  info.lpFile = path.c_str();
  info.nShow = SW_SHOW;
  const bool opened = ShellExecuteExW(&info) != FALSE;
  const DWORD error = GetLastError();
  if (SUCCEEDED(com)) CoUninitialize();
  if (opened) return std::nullopt;
  // Older shells answer with the code of ShellExecute in hInstApp alone.
  const auto code = reinterpret_cast<INT_PTR>(info.hInstApp);
  if (error == ERROR_NO_ASSOCIATION || code == SE_ERR_NOASSOC || code == SE_ERR_ASSOCINCOMPLETE)
    return OpenFailure{.NoProgram = true, .Reason = {}};
  return OpenFailure{.NoProgram = false,
                     .Reason = SystemErrorText(error != ERROR_SUCCESS ? error : static_cast<DWORD>(code))};
}

}  // namespace zorvik::sys
