#include "jww/ImageText.hpp"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace zorvik::jww {
namespace {

// A field that is a plain decimal number as a whole: an optional minus,
// digits with at most one point, an optional exponent ("144.5", "-2",
// "1e3"). Read through the C library's strtod (the C locale's point), which
// zorvik.exe has already, where the C++ library's reader for doubles would
// bring its locale machinery into it.
bool ReadNumber(std::string_view field, double& value) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') ++i;
    return i - from;
  };
  if (i < field.size() && field[i] == '-') ++i;
  std::size_t mantissa = digits();
  if (i < field.size() && field[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
    ++i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i != field.size()) return false;
  // A number beyond a double's range reads as no number.
  const std::string text(field);
  errno = 0;
  value = std::strtod(text.c_str(), nullptr);
  return errno != ERANGE;
}

}  // namespace

std::string MakeImageText(std::string_view image, std::string_view width) {
  std::string text(kImageTextPrefix);
  text += image;
  text += ',';
  text += width;
  return text;
}

bool IsImageText(std::string_view text) { return text.starts_with(kImageTextPrefix); }

ImageTextParts ParseImageText(std::string_view text) {
  ImageTextParts parts;
  if (!IsImageText(text)) return parts;
  const std::string_view rest = text.substr(kImageTextPrefix.size());
  // From the end backwards: the fields that read as numbers, until one does
  // not or the text's first comma is reached.
  std::vector<double> reversed;
  std::size_t cut = std::string_view::npos;  // the comma before the numbers
  std::size_t end = rest.size();
  for (std::size_t comma = rest.rfind(','); comma != std::string_view::npos;) {
    double value = 0;
    if (!ReadNumber(rest.substr(comma + 1, end - comma - 1), value)) break;
    reversed.push_back(value);
    cut = comma;
    end = comma;
    if (comma == 0) break;
    comma = rest.rfind(',', comma - 1);
  }
  parts.Image = cut == std::string_view::npos ? rest : rest.substr(0, cut);
  if (cut != std::string_view::npos) parts.Numbers.assign(reversed.rbegin(), reversed.rend());
  if (parts.Image.starts_with(kBoundImageMark)) parts.Image.remove_prefix(kBoundImageMark.size());
  return parts;
}

std::string_view BoundImageName(std::string_view text) {
  if (!IsImageText(text)) return {};
  std::string_view rest = text.substr(kImageTextPrefix.size());
  if (!rest.starts_with(kBoundImageMark)) return {};
  rest.remove_prefix(kBoundImageMark.size());
  const std::size_t comma = rest.find(',');
  if (comma == std::string_view::npos) return {};
  return rest.substr(0, comma);
}

}  // namespace zorvik::jww
