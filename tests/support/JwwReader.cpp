/*
 * Turns the bytes of a JWW drawing back into records and throws ReadError where they do not fit
 * the expected layout. ByteReader holds the one position that all steps advance, so fields must be
 * read in file order, and a wrong size shifts whatever follows. The header comes first, because it
 * gives the version that decides which later fields exist. TagReader then reads the entities and
 * the block definitions under one running numbering, and from version 700 on images follow.
 */
#include "support/JwwReader.hpp"

#include <cstring>
#include <map>

namespace zorvik::test {

using namespace zorvik::jww;

// Called before bytes are taken, so a failed read leaves the position where it was. Comparing with
// what is left avoids a sum of position and n that could overflow.
void ByteReader::Need(std::size_t n) const {
  if (n > Left())
    throw ReadError("file ends at byte " + std::to_string(bytes_.size()) + ", " + std::to_string(n) +
                    " more bytes needed at " + std::to_string(pos_));
}

std::uint8_t ByteReader::U8() {
  Need(1);
  return static_cast<std::uint8_t>(bytes_[pos_++]);
}

// Little-endian value of n bytes.
std::uint64_t ByteReader::Bits(std::size_t n) {
  Need(n);
  std::uint64_t v = 0;
  // Goes from the last byte down, so the first ends up lowest: 34 12 gives 0x1234. Without the
  // unsigned cast a byte of 0x80 or more could be sign-extended and spoil the higher bits.
  for (std::size_t i = n; i-- > 0;) v = v << 8 | static_cast<unsigned char>(bytes_[pos_ + i]);
  pos_ += n;
  return v;
}

std::uint16_t ByteReader::U16() { return static_cast<std::uint16_t>(Bits(2)); }

std::uint32_t ByteReader::U32() { return static_cast<std::uint32_t>(Bits(4)); }

double ByteReader::F64() {
  const std::uint64_t bits = Bits(8);
  double v;
  // Copies the bit pattern; a cast would convert the integer's value instead.
  std::memcpy(&v, &bits, 8);
  return v;
}

std::string ByteReader::Bytes(std::size_t n) {
  // Needed because substr would quietly return a shorter string at the end of the data.
  Need(n);
  std::string s(bytes_.substr(pos_, n));
  pos_ += n;
  return s;
}

std::string ByteReader::CString() {
  // The length grows in steps: one byte up to 254, after FF a 16-bit value, after FFFF a 32-bit
  // one. A text of 300 bytes starts with FF 2C 01. FFFE marks wide characters and is refused, so
  // it must be tested before it can pass for a length.
  std::uint64_t n = U8();
  if (n == 0xFF) {
    n = U16();
    if (n == 0xFFFE) throw ReadError("wide-character text marker at " + std::to_string(pos_));
    if (n == 0xFFFF) {
      n = U32();
      if (n == 0xFFFFFFFF) throw ReadError("64-bit text length at " + std::to_string(pos_));
    }
  }
  return Bytes(static_cast<std::size_t>(n));
}

namespace {

void ReadHeaderInto(ByteReader& in, ReadDrawing& d) {
  Document& doc = d.header;
  Header& h = doc.Header;
  h.Signature = in.Bytes(8);
  // Kept in d as well, since TagReader takes the version from there.
  const std::int32_t v = d.version = in.I32();
  h.Memo = in.CString();
  h.PaperSize = in.I32();
  h.WriteLayerGroup = in.I32();
  // Has to run before the tables are filled: the range loops below take their number of records
  // from the table lengths, and an empty table would read nothing and shift the rest.
  SizeDocumentTables(doc);
  for (int g = 0; g < 16; ++g) {
    auto& lg = doc.LayerGroups[g];
    lg.State = in.I32();
    lg.WriteLayer = in.I32();
    lg.Scale = in.F64();
    lg.Protect = in.I32();
    for (int l = 0; l < 16; ++l) {
      doc.Layers[g * 16 + l].State = in.I32();
      doc.Layers[g * 16 + l].Protect = in.I32();
    }
  }
  // Besides checking the block itself, this catches a reading that has gone out of step before it.
  if (in.Bytes(56) != std::string(56, '\0')) throw ReadError("reserved block of 56 bytes is not zero");
  h.DimensionSetting1 = in.I32();
  h.DimensionSetting2 = in.I32();
  h.DimensionSetting3 = in.I32();
  h.DimensionSetting4 = in.I32();
  h.DimensionSetting5 = in.I32();
  if (in.Bytes(4) != std::string(4, '\0')) throw ReadError("reserved block of 4 bytes is not zero");
  h.MaxDrawWidth = in.I32();
  h.PrintOriginX = in.F64();
  h.PrintOriginY = in.F64();
  h.PrintScale = in.F64();
  h.PrintSetting = in.I32();
  h.GridMode = in.I32();
  h.GridMinSpacing = in.F64();
  h.GridSpacingX = in.F64();
  h.GridSpacingY = in.F64();
  h.GridOriginX = in.F64();
  h.GridOriginY = in.F64();
  for (auto& layer : doc.Layers) layer.Name = in.CString();
  for (auto& group : doc.LayerGroups) group.Name = in.CString();
  h.ShadowPlaneHeight = in.F64();
  h.ShadowLatitude = in.F64();
  h.ShadowHoursFlag = in.I32();
  h.WallShadowPlaneHeight = in.F64();
  if (v >= 300) {
    h.SkyChartPlaneHeight = in.F64();
    h.SkyChartDiameter = in.F64();
  }
  h.Unit3D = in.I32();
  h.ViewScale = in.F64();
  h.ViewOriginX = in.F64();
  h.ViewOriginY = in.F64();
  h.RangeScale = in.F64();
  h.RangeOriginX = in.F64();
  h.RangeOriginY = in.F64();
  // Above 230 there are eight zoom entries with a layer group each, then the extra values. Up to
  // 230 there are four entries without a group, and the other four keep their defaults.
  if (v > 230) {
    for (int k = 0; k < 8; ++k) {
      h.ZoomJumpScale[k] = in.F64();
      h.ZoomJumpX[k] = in.F64();
      h.ZoomJumpY[k] = in.F64();
      h.ZoomJumpLayerGroup[k] = in.I32();
    }
    h.ExtraReal1 = in.F64();
    h.ExtraReal2 = in.F64();
    h.ExtraReal3 = in.F64();
    h.ExtraInt1 = in.I32();
    h.ExtraReal4 = in.F64();
    h.ExtraReal5 = in.F64();
    h.ExtraReal6 = in.F64();
    h.ExtraInt2 = in.I32();
  } else {
    for (int k = 0; k < 4; ++k) {
      h.ZoomJumpScale[k] = in.F64();
      h.ZoomJumpX[k] = in.F64();
      h.ZoomJumpY[k] = in.F64();
    }
  }
  for (auto& s : h.ParallelSpacing) s = in.F64();
  h.ParallelEndExtension = in.F64();
  for (auto& c : doc.Colors) {
    c.ScreenColor = in.I32();
    c.ScreenWidth = in.I32();
  }
  // A second pass: the file holds the screen values of all pens before the printer values of the
  // first, so the two loops cannot be merged.
  for (auto& c : doc.Colors) {
    c.PrinterColor = in.I32();
    c.PrinterWidth = in.I32();
    c.PointRadius = in.F64();
  }
  for (auto& t : doc.LineTypes) {
    t.Pattern = in.I32();
    t.UnitDots = in.I32();
    t.Pitch = in.I32();
    t.PrinterPitch = in.I32();
  }
  for (auto& r : doc.RandomLines) {
    r.Pattern = in.I32();
    r.Amplitude = in.I32();
    r.Pitch = in.I32();
    r.PrinterAmplitude = in.I32();
    r.PrinterPitch = in.I32();
  }
  for (auto& t : doc.DoubleLineTypes) {
    t.Pattern = in.I32();
    t.UnitDots = in.I32();
    t.Pitch = in.I32();
    t.PrinterPitch = in.I32();
  }
  // The order in the braces is the order in the file.
  for (std::int32_t* f : {&h.DrawScreenPoints, &h.DrawPrinterPoints, &h.BitmapFirstDraw, &h.ReverseDraw,
                          &h.ReverseSearch, &h.ColorPrint, &h.LayerOrderPrint, &h.ColorOrderPrint,
                          &h.PrintContinuous, &h.PrintCommonGray, &h.PrintHideDisplayOnly})
    *f = in.I32();
  if (v >= 223) {
    for (std::int32_t* f : {&h.DrawTime, &h.EyeInit, &h.EyeAngle1, &h.EyeAngle2, &h.EyeAngle3}) *f = in.I32();
    for (double* f : {&h.EyeValue1, &h.EyeValue2, &h.EyeValue3, &h.EyeValue4, &h.EyeValue5}) *f = in.F64();
  }
  if (v >= 225)
    for (double* f : {&h.LastLineLength, &h.LastBoxWidth, &h.LastBoxHeight, &h.LastCircleRadius}) *f = in.F64();
  // Includes 230, unlike the zoom entries above: a file of version 230 has these two fields but
  // the short zoom list.
  if (v >= 230) {
    h.SolidAnyColor = in.I32();
    h.SolidColor = in.I32();
  }
  if (v >= 420) {
    for (auto& c : doc.ColorsEx) {
      c.ScreenColor = in.I32();
      c.ScreenWidth = in.I32();
    }
    // Again screen values first, then names and printer values in a pass of their own.
    for (auto& c : doc.ColorsEx) {
      c.Name = in.CString();
      c.PrinterColor = in.I32();
      c.PrinterWidth = in.I32();
      c.PointRadius = in.F64();
    }
    for (auto& t : doc.LineTypesEx) {
      t.Pattern = in.I32();
      t.UnitDots = in.I32();
      t.Pitch = in.I32();
      t.PrinterPitch = in.I32();
    }
    for (auto& t : doc.LineTypesEx) {
      t.Name = in.CString();
      t.Segments = in.I32();
      for (auto& p : t.SegmentPitch) p = in.F64();
    }
  } else {
    // SizeDocumentTables gave these tables entries that an older file does not carry, so they are
    // emptied.
    doc.ColorsEx.clear();
    doc.LineTypesEx.clear();
  }
  for (auto& t : doc.TextTypes) {
    t.Width = in.F64();
    t.Height = in.F64();
    t.Spacing = in.F64();
    t.Color = in.I32();
  }
  h.TextWidth = in.F64();
  h.TextHeight = in.F64();
  h.TextSpacing = in.F64();
  h.TextColor = in.I32();
  h.TextTypeNo = in.I32();
  h.TextArrangeLineSpacing = in.F64();
  h.TextArrangeCount = in.F64();
  h.TextOffsetOn = in.I32();
  for (auto& x : h.TextOffsetX) x = in.F64();
  for (auto& y : h.TextOffsetY) y = in.F64();
  // The position counts from the first byte, so here it equals the header's length.
  d.headerSize = in.Position();
}

Line ReadLine(ByteReader& in, std::int32_t v) {
  Line e;
  e.Attr = ReadAttr(in, v);
  e.StartX = in.F64();
  e.StartY = in.F64();
  e.EndX = in.F64();
  e.EndY = in.F64();
  return e;
}

Point ReadPoint(ByteReader& in, std::int32_t v) {
  Point e;
  e.Attr = ReadAttr(in, v);
  e.X = in.F64();
  e.Y = in.F64();
  e.Temporary = in.I32();
  // The three extra fields exist for pen style 100 alone, so the attributes must be read before
  // the record's length is known.
  if (e.Attr.PenStyle == 100) {
    e.Code = in.I32();
    e.Angle = in.F64();
    e.Scale = in.F64();
  }
  return e;
}

Text ReadText(ByteReader& in, std::int32_t v) {
  Text e;
  e.Attr = ReadAttr(in, v);
  e.StartX = in.F64();
  e.StartY = in.F64();
  e.EndX = in.F64();
  e.EndY = in.F64();
  e.TextType = in.I32();
  e.SizeX = in.F64();
  e.SizeY = in.F64();
  e.Spacing = in.F64();
  e.Angle = in.F64();
  e.FontName = in.CString();
  e.Text = in.CString();
  return e;
}

// Class tags as an MFC archive reads them: introductions and objects share
// one running number, and a reference names the number of an introduction.
class TagReader {
 public:
  // Keeps references, so the reader and the drawing must outlive it.
  TagReader(ByteReader& in, ReadDrawing& d) : in_(in), d_(d) {}

  // Reads one tag and numbers the object. The first line of a file comes as FFFF with its class
  // name: the class gets number 1 and the object 2. The next line has the tag 8001 and gets 3. A
  // class introduced after that gets 4 and its object 5.
  ReadObject Object() {
    ReadObject obj;
    obj.tag = in_.U16();
    if (obj.tag == 0xFFFF) {
      const std::uint16_t schema = in_.U16();
      const std::uint16_t length = in_.U16();
      obj.className = in_.Bytes(length);
      // The archive keeps 16 bits of schema, so the version is cut to the same width.
      if (schema != static_cast<std::uint16_t>(d_.version))
        throw ReadError("schema " + std::to_string(schema) + " for version " + std::to_string(d_.version));
      d_.schemas.push_back(schema);
      classes_[next_++] = obj.className;
    } else {
      std::uint32_t index;
      // Tested before the 0x8000 bit, which 7FFF lacks. It announces a 32-bit reference for class
      // numbers that do not fit in 15 bits, with the class mark in the top bit.
      if (obj.tag == 0x7FFF) {
        const std::uint32_t big = in_.U32();
        if (!(big & 0x80000000u)) throw ReadError("long object reference");
        index = big & 0x7FFFFFFFu;
      } else if (obj.tag & 0x8000) {
        index = obj.tag & 0x7FFFu;
      } else {
        throw ReadError("object reference " + std::to_string(obj.tag) + " where an object must stand at " +
                        std::to_string(in_.Position()));
      }
      // Objects use up numbers but are not entered in the map, so a reference to an object's
      // number is refused too.
      const auto found = classes_.find(index);
      if (found == classes_.end()) throw ReadError("reference to class number " + std::to_string(index) + " unknown");
      obj.className = found->second;
    }
    obj.number = next_++;
    return obj;
  }

  // A count of 65535 or more needs the long form, because FFFF itself is the mark for it.
  std::uint32_t Count() {
    const std::uint16_t n = in_.U16();
    return n == 0xFFFF ? in_.U32() : n;
  }

  ReadObject Entity() {
    ReadObject obj = Object();
    // Taken after the tag, so size covers the record's fields alone.
    const std::size_t start = in_.Position();
    const std::int32_t v = d_.version;
    const std::string& c = obj.className;
    if (c == "CDataSen") {
      obj.record = ReadLine(in_, v);
    } else if (c == "CDataEnko") {
      Arc e;
      e.Attr = ReadAttr(in_, v);
      for (double* f : {&e.CenterX, &e.CenterY, &e.Radius, &e.StartAngle, &e.ArcAngle, &e.TiltAngle, &e.Flatness})
        *f = in_.F64();
      e.FullCircle = in_.I32();
      obj.record = e;
    } else if (c == "CDataTen") {
      obj.record = ReadPoint(in_, v);
    } else if (c == "CDataMoji") {
      obj.record = ReadText(in_, v);
    } else if (c == "CDataSunpou") {
      Dimension e;
      e.Attr = ReadAttr(in_, v);
      // The parts of a dimension follow without tags and use up no numbers.
      e.Line = ReadLine(in_, v);
      e.Text = ReadText(in_, v);
      if (v >= 420) {
        e.SxfMode = in_.U16();
        e.AuxLine1 = ReadLine(in_, v);
        e.AuxLine2 = ReadLine(in_, v);
        e.AuxPoint1 = ReadPoint(in_, v);
        e.AuxPoint2 = ReadPoint(in_, v);
        e.AuxPoint3 = ReadPoint(in_, v);
        e.AuxPoint4 = ReadPoint(in_, v);
      }
      obj.record = e;
    } else if (c == "CDataSolid") {
      Solid e;
      e.Attr = ReadAttr(in_, v);
      for (double* f : {&e.StartX, &e.StartY, &e.EndX, &e.EndY, &e.Point2X, &e.Point2Y, &e.Point3X, &e.Point3Y})
        *f = in_.F64();
      // The colour is stored for pen colour 10 alone; reading it for others would swallow the
      // start of the next tag.
      if (e.Attr.PenColor == 10) e.Color = in_.I32();
      obj.record = e;
    } else if (c == "CDataBlock") {
      BlockInsert e;
      e.Attr = ReadAttr(in_, v);
      for (double* f : {&e.X, &e.Y, &e.ScaleX, &e.ScaleY, &e.Angle}) *f = in_.F64();
      e.BlockNumber = in_.I32();
      obj.record = e;
    } else {
      // A record carries no length, so an unknown class cannot be stepped over.
      throw ReadError("unknown entity class " + c);
    }
    obj.size = in_.Position() - start;
    return obj;
  }

  ReadBlockDef BlockDef() {
    ReadObject obj = Object();
    if (obj.className != "CDataList") throw ReadError("block definition of class " + obj.className);
    ReadBlockDef def;
    // The archive's running number, not to be confused with Number below, which is read from the
    // record.
    def.number = obj.number;
    const std::size_t start = in_.Position();
    def.Attr = ReadAttr(in_, d_.version);
    def.Number = in_.I32();
    def.Referenced = in_.I32();
    def.Time = in_.I32();
    def.Name = in_.CString();
    const std::uint32_t members = Count();
    // Measured before the members, so they are not included.
    def.size = in_.Position() - start;
    // Members go through Entity, which continues the numbering and refuses a definition within a
    // definition.
    for (std::uint32_t i = 0; i < members; ++i) def.members.push_back(Entity());
    return def;
  }

 private:
  ByteReader& in_;
  ReadDrawing& d_;
  std::map<std::uint32_t, std::string> classes_;
  // Starts at 1, as an MFC archive keeps 0 for the null pointer.
  std::int32_t next_ = 1;
};

}  // namespace

Attributes ReadAttr(ByteReader& in, std::int32_t version) {
  Attributes a;
  a.Group = in.I32();
  a.PenStyle = in.U8();
  a.PenColor = in.U16();
  // Older files lack this field, and the width then keeps its default.
  if (version >= 351) a.PenWidth = in.U16();
  a.Layer = in.U16();
  a.LayerGroup = in.U16();
  a.Flags = in.U16();
  return a;
}

// Stops after the header, so the drawing behind it may be damaged or absent.
ReadDrawing ReadJwwHeader(std::string_view bytes) {
  ReadDrawing d;
  ByteReader in(bytes);
  ReadHeaderInto(in, d);
  return d;
}

ReadDrawing ReadJww(std::string_view bytes) {
  ReadDrawing d;
  ByteReader in(bytes);
  ReadHeaderInto(in, d);
  // One TagReader serves both lists: definitions refer to classes introduced among the entities.
  TagReader tags(in, d);
  const std::uint32_t entities = tags.Count();
  for (std::uint32_t i = 0; i < entities; ++i) d.entities.push_back(tags.Entity());
  const std::uint32_t defs = tags.Count();
  for (std::uint32_t i = 0; i < defs; ++i) d.blockDefs.push_back(tags.BlockDef());
  if (d.version >= 700) {
    d.hasImageSection = true;
    // A plain 32-bit count, without the short form that Count reads.
    const std::uint32_t images = in.U32();
    for (std::uint32_t i = 0; i < images; ++i) {
      ReadImage image;
      image.name = in.CString();
      image.content = in.Bytes(in.U32());
      d.images.push_back(std::move(image));
    }
  }
  // Leftover bytes mean that something was written too much or read too short.
  if (in.Left() != 0)
    throw ReadError(std::to_string(in.Left()) + " bytes after the end of the drawing at " +
                    std::to_string(in.Position()));
  return d;
}

}  // namespace zorvik::test
