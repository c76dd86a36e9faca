// Bound images: image files that a drawing at version 700 or later may carry
// inside it, read from the document's bound-image folder before it is
// written.
#pragma once

#include <string>

namespace zorvik::jww {

struct BoundImage {
  std::string Name;   // file name within the bound-image folder
  bool Used = false;  // set by the writer on every write at 700 or later
};

// A bound image as a write carries it: its name as listed and its file's
// bytes, read before the write starts.
struct BoundImageData {
  std::string Name;
  std::string Bytes;
};

}  // namespace zorvik::jww
