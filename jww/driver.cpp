// The file writer driver: validation, then header and body into a file that
// takes the target's place only when it is complete.
#include <algorithm>
#include <string>

#include "jww/writer.hpp"
#include "sys/Files.hpp"
#include "text/Encoding.hpp"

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
  CheckCount(a.TextCount, a.Texts.size(), where, "TextCount", "Texts");
}

}  // namespace

void ValidateDocument(const Document& doc, std::int32_t version) {
  if (std::find(kVersions.begin(), kVersions.end(), version) == kVersions.end())
    Refuse("format version " + std::to_string(version) + " is not one of 220 to 700");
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
  CheckCount(doc.BlockDefArrayCount, doc.BlockDefs.size(), "", "BlockDefArrayCount", "BlockDefs");
  const std::int32_t defs = std::max(doc.Header.BlockDefCount, doc.BlockDefArrayCount);
  for (std::int32_t j = 0; j < defs; ++j) {
    const BlockDefinition& def = doc.BlockDefs[static_cast<std::size_t>(j)];
    const std::string where = "block definition " + std::to_string(j) + ": ";
    if (j < doc.Header.BlockDefCount) {
      CheckEntityList(def, def.EntityCount, where);
    } else {
      CheckCount(def.TextCount, def.Texts.size(), where, "TextCount", "Texts");
    }
  }
  CheckCount(doc.BindImageCount, doc.BindImages.size(), "", "BindImageCount", "BindImages");
}

void WriteJwwStream(Document& doc, ByteSink& sink, std::int32_t version) {
  ValidateDocument(doc, version);
  Archive ar(sink);
  WriteHeader(ar, doc, version);
  WriteBody(ar, doc, version);
  ar.Flush();
}

bool WriteJwwFileWith(Document& doc, std::string_view path, std::int32_t version, std::string* error,
                      const SinkDecorator& decorate) {
  const auto fail = [&](const std::exception& e) {
    if (error) *error = dynamic_cast<const sys::FileError*>(&e)
                            ? e.what()
                            : "cannot write " + text::SjisToUtf8(path) + ": " + e.what();
    return false;
  };
  try {
    ValidateDocument(doc, version);
  } catch (const JwwError& e) {
    return fail(e);
  }

  // The drawing goes to a file beside the target and replaces it only when
  // complete: a failed write never destroys what was at the path.
  const std::string temporary = std::string(path) + ".zorvik-tmp";
  sys::OutputFile file(temporary, path);  // a file that cannot be created raises to the caller
  try {
    FileSink fileSink(file);
    std::unique_ptr<ByteSink> decorated = decorate ? decorate(fileSink) : nullptr;
    WriteJwwStream(doc, decorated ? *decorated : fileSink, version);
    fileSink.Finish();
    file.Close();
    if (!sys::RenameFile(temporary, path))
      throw JwwError("cannot replace the file: " + sys::LastErrorText());
    return true;
  } catch (const std::exception& e) {
    try {
      file.Close();
    } catch (const std::exception&) {
      // The write has failed already; the temporary file goes either way.
    }
    sys::RemoveFile(temporary);
    return fail(e);
  }
}

bool WriteJwwFile(Document& doc, std::string_view path, std::int32_t version, std::string* error) {
  return WriteJwwFileWith(doc, path, version, error, nullptr);
}

bool WriteJwwFile(std::string_view path, std::int32_t version, std::string* error) {
  return WriteJwwFile(TheDocument(), path, version, error);
}

}  // namespace zorvik::jww
