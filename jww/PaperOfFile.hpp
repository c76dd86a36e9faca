// The paper code of a drawing on disk, read from the start of its header
// alone: what choosing a grid for many drawings needs of each, without
// reading their bodies.
#pragma once

#include <cstdint>
#include <filesystem>

namespace zorvik::jww {

// At most this many bytes are read: the signature, the format version, the
// memo and the paper code. A memo longer than that is no drawing's memo.
inline constexpr std::size_t kPaperCodeBytes = std::size_t{64} << 10;

// The header's paper code of the drawing at path. Raises JwwReadError for
// bytes that are not the start of a drawing (the memo running past
// kPaperCodeBytes among them) and sys::FileError for a path that is not a
// plain file or cannot be read; never opens anything but a plain file, so a
// device or a pipe under a drawing's name cannot hold the caller up.
std::int32_t ReadPaperCode(const std::filesystem::path& path);

}  // namespace zorvik::jww
