// Image-insertion texts: a text "^@BM" + image + "," + width [ "," height
// ...] shows the image (a file beside the drawing, or a drawing) in place of
// the text, its lower left corner on the text's start point, its width (and
// height) in sheet millimetres. An image bound into the drawing is named
// "%temp%" + its name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorvik::jww {

inline constexpr std::string_view kImageTextPrefix = "^@BM";
inline constexpr std::string_view kBoundImageMark = "%temp%";

// "^@BM" + image + "," + width.
std::string MakeImageText(std::string_view image, std::string_view width);

bool IsImageText(std::string_view text);

struct ImageTextParts {
  std::string_view Image;       // without "%temp%"
  std::vector<double> Numbers;  // width, height ...; empty when none could be read
};

// The image of an image-insertion text and its numbers. An image's name may
// hold commas itself: the numbers are the fields after the first comma
// behind which only numbers follow; without such a comma the whole rest is
// the image. One pass over the text.
ImageTextParts ParseImageText(std::string_view text);

// The name of the bound image a text refers to: what lies between
// "^@BM%temp%" and the first comma. Empty when the text refers to none (no
// comma, or no name).
std::string_view BoundImageName(std::string_view text);

}  // namespace zorvik::jww
