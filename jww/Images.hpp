// Bound images: image files that a drawing at version 700 or later may carry
// inside it, read from the document's bound-image folder when it is written.
#pragma once

#include <string>

namespace zorvik::jww {

struct BoundImage {
  std::string Name;   // file name within the bound-image folder
  bool Used = false;  // set by the writer on every write at 700 or later
};

}  // namespace zorvik::jww
