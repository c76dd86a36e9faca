// The drawings named on the command line, checked against the file system
// and turned into what the index drawing's settings hold: their folder and
// their names in Shift-JIS.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zorvik::cli {

struct DrawingSet {
  std::filesystem::path Folder;    // absolute, ending in the path separator
  std::vector<std::string> Names;  // Shift-JIS file names without folder, in the order given
  std::vector<std::string> Warnings;  // UTF-8, one per skipped argument
};

// Every argument ending in .jww must be an existing file, and all of them
// must lie in one folder (the index drawing names them without folder); the
// names must have an exact Shift-JIS form and read as plain names in a cell
// (see index::CheckDrawingName); the folder may hold any character. Other arguments are
// skipped with a warning. Raises UsageError naming the first argument at
// fault, or when no drawing is left.
DrawingSet ResolveDrawings(const std::vector<std::string>& args);

// A name given on the command line as valid UTF-8, for a message: off
// Windows a name is bytes, and one that is not UTF-8 is shown as Shift-JIS.
std::string Shown(const std::string& name);

}  // namespace zorvik::cli
