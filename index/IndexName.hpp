// The names an index drawing holds, checked before any file is touched.
//
// The index drawing's own name, as the user types it (UTF-8, without
// ".JWW"), must name one file in the drawings' folder that Windows can create
// and Jw_cad can open, and must not be a listed drawing's. Each drawing's
// file name becomes a label and the image reference of its cell, so it must
// read as a plain name in both.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "index/IndexSettings.hpp"

namespace zorvik::index {

enum class NameProblem {
  None,
  Blank,         // nothing left without blanks and control characters
  BadCharacter,  // \ / : * ? " < > | or a control character
  Reserved,      // CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, with or without extension
  TooLong,       // name + ".JWW" beyond a file name's 255 characters, or the
                 // whole path beyond what the system's file functions take
};

// The index drawing's name in what the user typed (UTF-8): a name that ends
// in ".jww", in any letter case and with blanks after it, is taken without
// that ending, so "plan.jww" names plan.JWW, not plan.jww.JWW, and is then
// checked as any name. Any other text is the name as it stands.
std::string IndexNameTyped(std::string_view typed);

// name is Shift-JIS, without its extension ".JWW". An empty folder leaves
// the whole path's length unchecked.
NameProblem CheckIndexName(std::string_view name, const std::filesystem::path& folder);

// The Shift-JIS form of a UTF-8 text, only when it names exactly the same
// characters: converting it back gives the text again. A name that would
// come back different (a wave dash that returns as a full-width tilde) would
// point at another file, so it has no form here, like one with a character
// Shift-JIS has not.
std::optional<std::string> ExactShiftJis(std::string_view utf8);

// The first character of a UTF-8 text that has no exact Shift-JIS form, as
// UTF-8 (an emoji, a Korean letter, a wave dash); empty when every character
// has one.
std::string CharacterShiftJisLacks(std::string_view utf8);

// The listed drawing that the index drawing would replace: its file name is
// the index drawing's, compared as Windows compares names (letter case
// ignored), or, with a folder, it is the index drawing or its backup as the
// file system resolves them (a link to either, another name of the same
// file). Nothing when there is none.
std::optional<std::string> ReplacedDrawing(const IndexSettings& settings);

// Why the settings' name cannot name their index drawing.
struct NotShiftJis {
  std::string Character;  // UTF-8, see CharacterShiftJisLacks
};
struct ReplacesDrawing {
  std::string Drawing;  // Shift-JIS, as listed
};
using NameRefusal = std::variant<NameProblem, NotShiftJis, ReplacesDrawing>;

// The first rule the settings' name breaks, in this order: its Shift-JIS
// form, then CheckIndexName in the settings' folder, then a listed drawing it
// would replace. Nothing for a name that can be written.
std::optional<NameRefusal> RefuseIndexName(const IndexSettings& settings);

// Why a drawing's file name (Shift-JIS) cannot be listed: the label would be
// a control text of Jw_cad's, or the image reference would be read as
// another image than the drawing.
enum class DrawingNameProblem {
  None,
  ControlText,  // begins with "^@", which makes a text a command, not a label
  BoundImage,   // begins with "%temp%", which makes the reference name an image bound into the index
  Comma,        // holds a comma, where the reference's fields part
};
DrawingNameProblem CheckDrawingName(std::string_view name);

}  // namespace zorvik::index
