/*
 * Writes RGB pixels as an in-memory PNG and reads such pictures back into pixels. The encoder puts
 * a filter byte before each row, wraps the rows in a zlib stream of stored blocks, so nothing is
 * compressed, and frames the result as chunks with checksums. The decoder walks the chunks,
 * gathers the image data, inflates it with zlib and undoes the row filters. It accepts more than
 * the encoder emits: an alpha channel and filters 1 to 4.
 */
#include "gui/Png.hpp"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <stdexcept>

namespace zorvik::test {

namespace {

// Checksums bytes from the given offset to the end, one table lookup per byte. The table is built
// on the first call and then reused.
std::uint32_t Crc32(const std::string& bytes, std::size_t from) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i) c = table[(c ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Most significant byte first, the order PNG uses for its integers.
void PutU32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Length, type, data, and the CRC of type and data.
void Chunk(std::string& out, const char* type, const std::string& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written, so the CRC leaves the length out.
  const std::size_t start = out.size();
  out += type;
  out += data;
  PutU32(out, Crc32(out, start));
}

}  // namespace

std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb) {
  // The cast comes first so that the product is computed in size_t rather than int. An exact match
  // keeps the row copies below inside rgb.
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3)
    throw std::invalid_argument("picture size does not match its pixels");

  // Each row starts with filter type 0 (none).
  std::string raw;
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    raw.push_back('\0');
    raw.append(reinterpret_cast<const char*>(rgb.data()) + y * stride, stride);
  }

  // zlib stream: header, stored blocks of at most 65535 bytes, Adler-32.
  std::string z = "\x78\x01";
  // For example, 70000 raw bytes become a block of 65535 with flag 0 and a final one of 4465 with
  // flag 1.
  for (std::size_t pos = 0; pos < raw.size() || pos == 0;) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    const bool last = pos + n == raw.size();
    z.push_back(last ? '\x01' : '\x00');
    z.push_back(static_cast<char>(n & 0xFF));
    z.push_back(static_cast<char>(n >> 8));
    // A stored block repeats its length as a one's complement. Both are low byte first, unlike the
    // PNG integers.
    z.push_back(static_cast<char>(~n & 0xFF));
    z.push_back(static_cast<char>((~n >> 8) & 0xFF));
    z.append(raw, pos, n);
    pos += n;
    if (last) break;
  }
  // The checksum covers the raw rows, not the block headers in z.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  PutU32(z, (b << 16) | a);

  std::string header;
  PutU32(header, static_cast<std::uint32_t>(width));
  PutU32(header, static_cast<std::uint32_t>(height));
  // The explicit length 5 keeps the zero bytes, at which a plain C string would end.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace

  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", "");
  return png;
}

// Returns false on input it can't decode. Width and height may already be overwritten by then, but
// rgb changes only on success.
bool DecodePng(const std::string& png, int& width, int& height, std::vector<std::uint8_t>& rgb) {
  const auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(png[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(png[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(png[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(png[at + 3]));
  };
  if (png.size() < 8 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
  std::string data;
  int channels = 0;
  // The 12 bytes are length, type and CRC, which surround the data of each chunk.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length = u32(at);
    if (at + 12 + length > png.size()) return false;
    const std::string type = png.substr(at + 4, 4);
    if (type == "IHDR") {
      width = static_cast<int>(u32(at + 8));
      height = static_cast<int>(u32(at + 12));
      const int depth = static_cast<std::uint8_t>(png[at + 16]), colour = static_cast<std::uint8_t>(png[at + 17]);
      if (depth != 8 || (colour != 2 && colour != 6) || png[at + 20] != 0) return false;
      channels = colour == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      // One zlib stream may be split over several IDAT chunks, so they are joined before
      // inflating.
      data.append(png, at + 8, length);
    }
    at += 12 + length;
  }
  if (channels == 0 || width <= 0 || height <= 0) return false;
  const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  std::vector<std::uint8_t> raw((stride + 1) * static_cast<std::size_t>(height));
  // In: the room in raw. Out: the bytes written, which must fill every row exactly.
  uLongf size = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size())) !=
          Z_OK ||
      size != raw.size())
    return false;
  // Each row: its filter, then its bytes as differences from their neighbours.
  std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    const std::uint8_t filter = raw[y * (stride + 1)];
    const std::uint8_t* in = &raw[y * (stride + 1) + 1];
    std::uint8_t* out = &pixels[y * stride];
    const std::uint8_t* up = y > 0 ? &pixels[(y - 1) * stride] : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      // Neighbours are the same channel of the pixel to the left (a), above (b) and above left
      // (c), read from already decoded output. Those outside the picture count as 0.
      const int a = i >= static_cast<std::size_t>(channels) ? out[i - static_cast<std::size_t>(channels)] : 0;
      const int b = up ? up[i] : 0;
      const int c = up && i >= static_cast<std::size_t>(channels) ? up[i - static_cast<std::size_t>(channels)] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: {
          // Picks the neighbour closest to a + b - c, ties going to a, then b. With a=10, b=20,
          // c=12, p is 18 and the distances are 8, 2 and 6, so b is used.
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: return false;
      }
      // The sum wraps modulo 256: 200 + 100 gives 44.
      out[i] = static_cast<std::uint8_t>(in[i] + predicted);
    }
  }
  rgb.clear();
  rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  // Steps by whole pixels but copies three bytes, which drops alpha.
  for (std::size_t i = 0; i < pixels.size(); i += static_cast<std::size_t>(channels))
    rgb.insert(rgb.end(), pixels.begin() + static_cast<std::ptrdiff_t>(i), pixels.begin() + static_cast<std::ptrdiff_t>(i) + 3);
  return true;
}

}  // namespace zorvik::test
