// The index drawing's name as the user types it, checked before any file is
// touched: it must name one file in the drawings' folder that Windows can
// create and Jw_cad can open.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zorvik::index {

enum class NameProblem {
  None,
  Blank,         // nothing left without blanks and control characters
  BadCharacter,  // \ / : * ? " < > | or a control character
  Reserved,      // CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, with or without extension
  TooLong,       // name + ".JWW" beyond a file name's 255 characters, or the
                 // whole path beyond Windows' MAX_PATH
};

// name is Shift-JIS, without its extension ".JWW". An empty folder leaves
// the whole path's length unchecked.
NameProblem CheckIndexName(std::string_view name, const std::filesystem::path& folder);

// The first character of a name as typed (UTF-8) that has no Shift-JIS form,
// as UTF-8 (an emoji, a Korean letter); empty when every character has one.
// The drawing names itself in Shift-JIS, so such a name cannot be used.
std::string CharacterShiftJisLacks(std::string_view utf8);

}  // namespace zorvik::index
