// A PNG file of a true-colour picture: rows of RGB pixels, top row first.
// The image data goes into stored (uncompressed) deflate blocks, which any
// PNG reader accepts. The reader takes what zlib inflates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorvik::test {

std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

// A PNG file of 8-bit RGB or RGBA (as rsvg-convert writes them) as RGB rows,
// alpha dropped; false when it is none.
bool DecodePng(const std::string& png, int& width, int& height, std::vector<std::uint8_t>& rgb);

}  // namespace zorvik::test
