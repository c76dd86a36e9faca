// The file writer driver: validation, then header and body into a file that
// takes the target's place only when it is complete.
#include <algorithm>
#include <new>
#include <string>

#include "jww/Writer.hpp"
#include "sys/Files.hpp"

namespace zorvik::jww {
namespace {

[[noreturn]] void Refuse(const std::string& what) { throw JwwError(what); }

void CheckTable(std::size_t length, std::size_t needed, const char* name) {
  if (length < needed)
    Refuse(std::string(name) + " has " + std::to_string(length) + " entries, the header needs " +
           std::to_string(needed));
}

// where names the block definition, or is empty for the drawing's own lists.
void CheckCount(std::int32_t count, std::size_t length, const std::string& where, const char* name,
                const char* array) {
  if (count < 0 || static_cast<std::size_t>(count) > length)
    Refuse(where + name + " is " + std::to_string(count) + " but " + array + " holds " + std::to_string(length));
}

constexpr const char* kArrayNames[] = {"", "Lines", "Arcs", "Points", "Texts", "Dimensions", "Solids", "Blocks"};

void CheckEntityList(const EntityArrays& a, std::int32_t count, const std::string& where) {
  CheckCount(count, a.EntityList.size(), where, "entity count", "EntityList");
  for (std::int32_t i = 0; i < count; ++i) {
    const EntityRef& ref = a.EntityList[static_cast<std::size_t>(i)];
    // Named only when refused: a drawing may hold millions of entries.
    const auto entry = [&] { return where + "EntityList entry " + std::to_string(i); };
    if (ref.Kind < entLine || ref.Kind > entBlock)
      Refuse(entry() + " has kind " + std::to_string(ref.Kind) + ", not 1 to 7");
    const std::size_t length = EntityArrayLength(a, ref.Kind);
    if (ref.Index < 0 || static_cast<std::size_t>(ref.Index) >= length)
      Refuse(entry() + ": " + kArrayNames[ref.Kind] + " index " + std::to_string(ref.Index) + " out of range (" +
             std::to_string(length) + " in the array)");
  }
}

}  // namespace

void ValidateDocument(const Document& doc, std::int32_t version) {
  if (!IsWrittenVersion(version))
    Refuse("format version " + std::to_string(version) + " is not one of " + VersionNumbers());
  // From 600 on the display-only value goes out with its tens added: a sum
  // beyond 32 bits is refused here, not half-way through the header.
  AdjustedPrintHideDisplayOnly(version, doc.Header.PrintHideDisplayOnly, doc.Header.PrintHideDisplayOnlyTens);
  CheckTable(doc.LayerGroups.size(), kLayerGroupCount, "LayerGroups");
  CheckTable(doc.Layers.size(), kLayerCount, "Layers");
  CheckTable(doc.Colors.size(), kColorCount, "Colors");
  CheckTable(doc.LineTypes.size(), kLineTypeCount, "LineTypes");
  CheckTable(doc.RandomLines.size(), kRandomLineCount, "RandomLines");
  CheckTable(doc.DoubleLineTypes.size(), kDoubleLineTypeCount, "DoubleLineTypes");
  CheckTable(doc.TextTypes.size(), kTextTypeCount, "TextTypes");
  if (HasExtendedTables(version)) {
    CheckTable(doc.ColorsEx.size(), kColorExCount, "ColorsEx");
    CheckTable(doc.LineTypesEx.size(), kLineTypeExCount, "LineTypesEx");
  }

  CheckEntityList(doc, doc.Header.EntityCount, "");
  CheckCount(doc.Header.BlockDefCount, doc.BlockDefs.size(), "", "BlockDefCount", "BlockDefs");
  for (std::int32_t j = 0; j < doc.Header.BlockDefCount; ++j) {
    const BlockDefinition& def = doc.BlockDefs[static_cast<std::size_t>(j)];
    CheckEntityList(def, def.EntityCount, "block definition " + std::to_string(j) + ": ");
  }
}

namespace {

// The bytes of a document already validated, with its bound images read.
void WriteValidated(Document& doc, ByteSink& sink, std::int32_t version, const std::vector<BoundImageData>& images) {
  Archive ar(sink);
  WriteHeader(ar, doc, version);
  WriteBody(ar, doc, version, images);
  ar.Flush();
}

}  // namespace

void WriteJwwStream(Document& doc, ByteSink& sink, std::int32_t version) {
  ValidateDocument(doc, version);
  WriteValidated(doc, sink, version, ReadBindImages(doc, version));
}

bool WriteJwwFileWith(Document& doc, const std::filesystem::path& path, std::int32_t version, std::string* error,
                      const SinkDecorator& decorate, const WriteTarget& target) {
  try {
    ValidateDocument(doc, version);
  } catch (const JwwError& e) {
    if (error) *error = e.what();
    return false;
  }
  // The reason alone: the callers say which file could not be written.
  const auto refuse = [&](const std::exception& e) {
    if (error) *error = e.what();
    return false;
  };
  // The files the drawing takes in (its bound images) are read before
  // anything is created: one that cannot be read fails the write like the
  // document's own faults, and the writer touches no file but its own.
  std::vector<BoundImageData> images;
  try {
    images = ReadBindImages(doc, version);
  } catch (const std::exception& e) {
    return refuse(e);
  }
  // The drawing goes to a temporary file beside the target and replaces it
  // only when complete and on the disk: a failed write never destroys what
  // was at the path, nor its backup.
  try {
    sys::ReplaceFileWith(target.Files ? *target.Files : sys::TheFileSystem(), path, target.Backup,
                         [&](sys::OutputFile& file) {
                           FileSink fileSink(file);
                           std::unique_ptr<ByteSink> decorated = decorate ? decorate(fileSink) : nullptr;
                           WriteValidated(doc, decorated ? *decorated : fileSink, version, images);
                           fileSink.Finish();
                         });
    return true;
  } catch (const sys::FileError&) {
    throw;
  } catch (const std::bad_alloc&) {
    if (error) *error = "not enough memory to write it";
    return false;
  } catch (const std::exception& e) {
    return refuse(e);
  }
}

bool WriteJwwFile(Document& doc, const std::filesystem::path& path, std::int32_t version, std::string* error,
                  const std::filesystem::path& backup) {
  return WriteJwwFileWith(doc, path, version, error, nullptr, {.Backup = backup});
}

}  // namespace zorvik::jww
