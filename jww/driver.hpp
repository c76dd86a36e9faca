// Writing a drawing document to a JWW file.
//
// The writer reads the // document and changes only two things in it: each block definition's member
// list is cut to its member count, and the Used flags of the bound images are
// recomputed at version 700 and later.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "jww/document.hpp"

namespace zorvik::jww {

// Any failure of the writer: a document it refuses, an input/output error.
class JwwError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes doc at path in the given format version. The file is written in full
// beside the target and put in its place only when complete, so a failed
// write leaves whatever was at path untouched. Returns false, with the reason
// in *error when given, when the document is refused or a write fails. A file
// that cannot be created at all raises sys::FileError. Messages are UTF-8.
bool WriteJwwFile(Document& doc, std::string_view path, std::int32_t version, std::string* error = nullptr);
// The same for TheDocument().
bool WriteJwwFile(std::string_view path, std::int32_t version, std::string* error = nullptr);

}  // namespace zorvik::jww
