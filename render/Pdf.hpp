// A PDF document of scenes, a page per scene, made with libharu.
//
// Each page is a scene drawn as Primitives.hpp says, in vectors: its head's
// sheet is the page, in points (a millimetre is 72 / 25.4 points), and the
// frame a caller gives the scene is FrameOf the sheet: sheet millimetres
// (origin at the sheet's centre, y upwards) to the page's points (origin at
// its bottom left). Labels are real text in the standard Japanese fonts
// of PDF readers, not embedded: ゴシック (MS-Gothic) unless the label's font
// is a 明朝 one (MS-Mincho), written in Shift-JIS through the 90ms-RKSJ
// CMaps (H across, V for vertical labels), so that a reader finds and copies
// them. A character Shift-JIS cannot hold is written as "?".
//
// The document is made in memory and handed out whole by Save; a page past
// MaxPageBytes of drawing operators, or the document past MaxBytes, raises
// PictureTooLarge, as a picture does. Coordinates far beyond any page
// (past 30,000 points) and numbers that are not finite leave their
// primitive out, counted in Skipped; nothing else is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "render/Primitives.hpp"

namespace zorvik::render {

// libharu refused a call; what() names the call and its error number.
class PdfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PdfOptions {
  std::string Title;  // UTF-8; the document's title
  // The largest page, and the largest document, in bytes of drawing
  // operators before compression: a page as large as the largest picture,
  // a document within what the library's 32-bit sizes hold with room.
  std::size_t MaxPageBytes = std::size_t{256} << 20;
  std::size_t MaxBytes = std::size_t{2} << 30;
  bool Compressed = true;  // the pages' streams deflated; false: as drawn, to be read
};

struct PdfPageStyle {
  bool BlackInk = false;  // every colour black (the paper stays white)
  bool Guide = false;     // draw the guide groups (light); false: leave them out
};

class PdfDocument {
 public:
  explicit PdfDocument(const PdfOptions& options);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // The frame of a page for a sheet: millimetres to points.
  static Transform FrameOf(const Sheet& sheet);

  // A new page, drawn through the sink returned (valid until the next
  // NewPage or Save): its Begin sets the page's size; its pages are
  // numbered from 0.
  SceneSink& NewPage(const PdfPageStyle& style);
  std::size_t Pages() const;
  // Primitives left out so far (see above).
  std::size_t Skipped() const;

  // A bookmark of page in the document's outline, in page order; the label
  // a reader shows for the page (its number otherwise).
  void Bookmark(std::size_t page, std::string_view utf8);
  void PageLabel(std::size_t page, std::string_view utf8);
  // A link from the quadrilateral's bounds on page from (in its points)
  // to page to, shown whole.
  void Link(std::size_t from, const std::array<Vec, 4>& area, std::size_t to);

  // The whole file, in pieces, opening on the first page with the outline
  // in view.
  void Save(const std::function<void(std::string_view)>& write);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zorvik::render
