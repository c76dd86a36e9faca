// The JWW writer's sections, for the driver and for tests.
//
// File order: header (WriteHeader), then body (WriteBody): entity count and
// entities, block-definition count and definitions, and from version 700 on
// the bound images. All of it goes through one Archive.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "jww/Archive.hpp"
#include "jww/Driver.hpp"
#include "sys/Files.hpp"

namespace zorvik::jww {

// What each format version has, by the version that brought it.
constexpr bool HasEyeSettings(std::int32_t v) { return v >= kVersion223; }
constexpr bool HasLastSizes(std::int32_t v) { return v >= kVersion225; }
constexpr bool HasSolidColor(std::int32_t v) { return v >= kVersion230; }
constexpr bool HasEightZoomJumps(std::int32_t v) { return v > kVersion230; }
constexpr bool HasSkyChart(std::int32_t v) { return v >= kVersion300; }
constexpr bool HasPenWidth(std::int32_t v) { return v >= kVersion351; }
constexpr bool HasExtendedTables(std::int32_t v) { return v >= kVersion420; }
constexpr bool HasExtendedDimension(std::int32_t v) { return v >= kVersion420; }
constexpr bool HasExtendedPens(std::int32_t v) { return v >= kVersion420; }
constexpr bool HasDisplayOnlyTens(std::int32_t v) { return v >= kVersion600; }
constexpr bool HasBindImages(std::int32_t v) { return v >= kVersion700; }

// The two header values written other than stored.
std::int32_t AdjustedMaxDrawWidth(std::int32_t version, std::int32_t value);
std::int32_t AdjustedPrintHideDisplayOnly(std::int32_t version, std::int32_t value, std::int32_t tens);

void WriteHeader(Archive& ar, const Document& doc, std::int32_t version);

// Class names of the body's objects.
enum class JwwClass { Sen, Enko, Ten, Moji, Sunpou, Solid, Block, List };
inline constexpr std::array<std::string_view, 8> kClassNames = {
    "CDataSen", "CDataEnko", "CDataTen", "CDataMoji", "CDataSunpou", "CDataSolid", "CDataBlock", "CDataList"};
JwwClass ClassOfKind(std::int32_t kind);  // kind 1-7
inline std::int32_t KindOfClass(JwwClass cls) { return static_cast<std::int32_t>(cls) + 1; }
// Length of the array that entries of the kind point into; 0 for no kind.
std::size_t EntityArrayLength(const EntityArrays& arrays, std::int32_t kind);

// Tag state of one body write: the number each class introduction took (0:
// not introduced yet) and the next number to give. Class introductions and
// objects share one running sequence.
struct ClassTagState {
  std::array<std::int32_t, 8> ClassIndex{};
  std::int32_t NextIndex = 1;
  void Advance();  // NextIndex + 1, overflow-checked
};

// Everything one body write shares.
struct BodyContext {
  Archive& ar;
  std::int32_t version;
  std::int32_t dataVersion;  // Header.DataVersion
  ClassTagState tags;
};

void WriteListCount(Archive& ar, std::uint32_t count);
void WriteClassRef(Archive& ar, std::int32_t version, std::int32_t index);
void WriteClassTag(BodyContext& cx, JwwClass cls);

// Entity records.
void WriteEntityAttr(Archive& ar, std::int32_t version, std::int32_t attrKind, const Attributes& attr);
void WriteLineRecord(Archive& ar, std::int32_t version, const Line& line);
void WriteArcRecord(Archive& ar, std::int32_t version, const Arc& arc);
void WritePointRecord(Archive& ar, std::int32_t version, const Point& point, bool forceTemporary = false);
void WriteTextRecord(Archive& ar, std::int32_t version, const Text& text);
void WriteSolidRecord(Archive& ar, std::int32_t version, const Solid& solid);
void WriteBlockRecord(Archive& ar, std::int32_t version, const BlockInsert& block);
// Dimensions need the tag state for the expansion into six objects.
void WriteDimensionRecord(BodyContext& cx, const Dimension& dim);

// True for a dimension written below 420 from newer data: it becomes the
// dimension and six further objects.
bool IsExpandedDimension(std::int32_t version, std::int32_t dataVersion, const Dimension& dim);
bool IsExpandedDimension(const BodyContext& cx, const Dimension& dim);
// The list count of the first `count` entries: one per entry, six more for
// each expanded dimension.
std::uint32_t ListCount(std::int32_t version, std::int32_t dataVersion, const EntityArrays& arrays,
                        std::int32_t count);
std::uint32_t ListCount(const BodyContext& cx, const EntityArrays& arrays, std::int32_t count);

// The bytes the writers above write, worked out without writing them (what
// EntityListBytes adds up). Each raises where its writer would, and takes
// the numbers its writer takes from tags.
std::uint64_t ListCountBytes(std::uint32_t count);
std::uint64_t ClassTagBytes(ClassTagState& tags, JwwClass cls);
std::uint64_t EntityAttrBytes(std::int32_t version);
std::uint64_t RecordBytes(std::int32_t version, const Line& line);
std::uint64_t RecordBytes(std::int32_t version, const Arc& arc);
std::uint64_t RecordBytes(std::int32_t version, const Point& point);
std::uint64_t RecordBytes(std::int32_t version, const Text& text);
std::uint64_t RecordBytes(std::int32_t version, const Solid& solid);
std::uint64_t RecordBytes(std::int32_t version, const BlockInsert& block);
std::uint64_t DimensionRecordBytes(std::int32_t version, std::int32_t dataVersion, ClassTagState& tags,
                                   const Dimension& dim);
// One entity: class tag and record (and an expansion's six objects). The
// caller numbers the entity afterwards.
void WriteEntity(BodyContext& cx, const EntityArrays& arrays, const EntityRef& ref);
// The first count entries of an entity list, each numbered after its record.
void WriteEntities(BodyContext& cx, const EntityArrays& arrays, std::int32_t count);

void WriteBlockDefs(BodyContext& cx, Document& doc);
// The bound images a write at 700 or later carries, read before the write
// starts so that the writer itself touches no file: marks each image of the
// list used when a text refers to it, embedding is switched on and its file
// is there, and reads the used ones. Below 700 nothing is marked or read.
// Raises sys::FileError for an image that cannot be read, JwwError for one
// too large to bind or one that changed while it was read; both name it.
std::vector<BoundImageData> ReadBindImages(Document& doc, std::int32_t version);
void WriteBindImages(Archive& ar, const std::vector<BoundImageData>& images);

// The body at version; images are those ReadBindImages gave (written from
// 700 on).
void WriteBody(Archive& ar, Document& doc, std::int32_t version, const std::vector<BoundImageData>& images = {});

// Refuses, with a JwwError that names the place, a document the writer
// cannot write whole: an unknown version, tables shorter than the header
// needs, counts beyond their arrays, list entries of no kind or pointing
// outside their arrays.
void ValidateDocument(const Document& doc, std::int32_t version);

// Header and body into a sink, after validation and the reading of the
// bound images.
void WriteJwwStream(Document& doc, ByteSink& sink, std::int32_t version);

// The file driver with seams: decorate wraps the sink of the open file, so
// tests can make any write fail; Files carries out the file-system steps.
// False, with *error saying why (the caller names the file), when the
// document is refused or its bytes cannot be made: out of memory is said so.
// A file that cannot be written raises sys::FileError.
using SinkDecorator = std::function<std::unique_ptr<ByteSink>(ByteSink& fileSink)>;
struct WriteTarget {
  std::filesystem::path Backup;         // empty: no backup
  sys::FileSystem* Files = nullptr;     // nullptr: the system's
};
bool WriteJwwFileWith(Document& doc, const std::filesystem::path& path, std::int32_t version, std::string* error,
                      const SinkDecorator& decorate, const WriteTarget& target = {});

}  // namespace zorvik::jww
