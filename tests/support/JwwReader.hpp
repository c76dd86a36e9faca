// A small JWW reader of the tests' own, written apart from the writer: it
// walks a whole file (header for its version, class tags, every record,
// block definitions, bound images) and raises ReadError when anything is out
// of place or when bytes remain after the last field.
//
// Values come back as they stand in the file: attributes after the writer's
// conversions and limits, texts after cleaning, adjusted header values.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "jww/Driver.hpp"

namespace zorvik::test {

class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads little-endian values from a byte string.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  double F64();
  std::string CString();
  std::string Bytes(std::size_t n);
  std::size_t Position() const { return pos_; }
  std::size_t Left() const { return bytes_.size() - pos_; }

 private:
  void Need(std::size_t n) const;
  std::uint64_t Bits(std::size_t n);
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

using JwwRecord = std::variant<jww::Line, jww::Arc, jww::Point, jww::Text, jww::Dimension,
                               jww::Solid, jww::BlockInsert>;

struct ReadObject {
  std::string className;
  std::int32_t number = 0;  // its place in the archive's running sequence
  std::uint16_t tag = 0;    // first tag word as written: FFFF or 8000 + class number
  std::size_t size = 0;     // bytes of the record after the tag
  JwwRecord record;
};

struct ReadBlockDef {
  std::int32_t number = 0;  // archive sequence number of the definition
  std::size_t size = 0;     // bytes from after the tag to the member count, included
  jww::Attributes Attr;
  std::int32_t Number = 0, Referenced = 0, Time = 0;
  std::string Name;
  std::vector<ReadObject> members;
};

struct ReadImage {
  std::string name;
  std::string content;
};

struct ReadDrawing {
  std::int32_t version = 0;
  std::size_t headerSize = 0;
  // Header fields and tables as written (ColorsEx and LineTypesEx from 420).
  jww::Document header;
  std::vector<std::int32_t> schemas;  // schema number of every class introduction
  std::vector<ReadObject> entities;
  std::vector<ReadBlockDef> blockDefs;
  bool hasImageSection = false;
  std::vector<ReadImage> images;
};

// Reads a complete file; raises ReadError unless it ends at its last byte.
ReadDrawing ReadJww(std::string_view bytes);
// Reads only the header; headerSize tells where the body starts.
ReadDrawing ReadJwwHeader(std::string_view bytes);

// Attribute block with the layout of the given version.
jww::Attributes ReadAttr(ByteReader& in, std::int32_t version);

}  // namespace zorvik::test
