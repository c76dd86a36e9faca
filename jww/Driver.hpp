// Writing a drawing document to a JWW file.
//
// The writer reads the document and changes only two things in it: each block definition's member
// list is cut to its member count, and the Used flags of the bound images are
// recomputed at version 700 and later.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "jww/Document.hpp"

namespace zorvik::jww {

// Any failure of the writer: a document it refuses, an input/output error.
class JwwError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes doc at path in the given format version. The file is written in full
// to a temporary file beside the target, flushed to the disk and only then put
// in its place; with a backup path, an existing file at path becomes the
// backup in the same step. Returns false, with the reason in *error when
// given, when the document is refused; no file is touched then. Any failure
// of the file system (create, write, flush, backup, replace) raises
// sys::FileError, and the files at path and backup stay as they were.
// Messages are UTF-8.
bool WriteJwwFile(Document& doc, const std::filesystem::path& path, std::int32_t version,
                  std::string* error = nullptr, const std::filesystem::path& backup = {});

// The bytes the first count entries of an entity list take in a body of
// version (dataVersion: the version whose dimensions they hold), with their
// count: a block definition's members, say. Worked out from the records'
// sizes, without writing them. Class tags are counted as if the list came
// first in the body, a few bytes more than it may take there. Raises where
// the writer would.
std::uint64_t EntityListBytes(const EntityArrays& arrays, std::int32_t count, std::int32_t version,
                              std::int32_t dataVersion);

}  // namespace zorvik::jww
