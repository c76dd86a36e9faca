/*
 * Converts between version numbers, their text and their positions by walking kVersions, so the
 * order of that array decides the results.
 */
#include "jww/Versions.hpp"

namespace zorvik::jww {

std::string VersionText(std::int32_t version) {
  // Padded to two digits: 305 leaves 5 and gives "3.05", 351 gives "3.51".
  const std::int32_t hundredths = version % 100;
  return std::to_string(version / 100) + (hundredths < 10 ? ".0" : ".") + std::to_string(hundredths);
}

std::string VersionNumbers() {
  std::string list;
  for (std::size_t i = 0; i < kVersions.size(); ++i)
    list += (i == 0 ? "" : i + 1 == kVersions.size() ? " and " : ", ") + std::to_string(kVersions[i]);
  return list;
}

std::int32_t VersionForIndex(std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(kVersions.size())) return kVersion700;
  return kVersions[static_cast<std::size_t>(index)];
}

std::int32_t IndexOfVersion(std::int32_t version) {
  for (std::size_t i = 0; i < kVersions.size(); ++i)
    if (kVersions[i] == version) return static_cast<std::int32_t>(i);
  return -1;
}

// Compares with VersionText's own output, so only the exact spelling matches: "7.00" gives 700,
// "7.0" gives nothing.
std::optional<std::int32_t> VersionOfText(std::string_view text) {
  for (const std::int32_t version : kVersions)
    if (VersionText(version) == text) return version;
  return std::nullopt;
}

}  // namespace zorvik::jww
