// Block definitions: named entity lists that block insertions place by
// number. Each is an object of class "CDataList" holding its members as
// objects of their own, tagged in the same sequence as the drawing's.
#include "jww/Writer.hpp"
#include "text/ShiftJis.hpp"

namespace zorvik::jww {

void WriteBlockDefs(BodyContext& cx, Document& doc) {
  const std::int32_t count = doc.Header.BlockDefCount;
  WriteListCount(cx.ar, static_cast<std::uint32_t>(count));
  for (std::int32_t j = 0; j < count; ++j) {
    BlockDefinition& def = doc.BlockDefs.at(static_cast<std::size_t>(j));
    WriteClassTag(cx, JwwClass::List);
    WriteEntityAttr(cx.ar, cx.version, entBlockDef, def.Attr);
    cx.ar.WriteI32(def.Number);
    cx.ar.WriteI32(def.Referenced);
    cx.ar.WriteI32(def.Time);
    cx.ar.WriteCString(text::StripControls(def.Name));
    def.EntityList.resize(static_cast<std::size_t>(def.EntityCount));
    WriteListCount(cx.ar, ListCount(cx, def, def.EntityCount));
    cx.tags.Advance();  // the definition's own number, before its members
    WriteEntities(cx, def, def.EntityCount);
  }
}

}  // namespace zorvik::jww
