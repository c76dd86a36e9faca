// A PNG file of a true-colour picture: rows of RGB pixels, top row first.
// The image data goes into stored (uncompressed) deflate blocks, which any
// PNG reader accepts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorvik::test {

std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace zorvik::test
