#include "jww/Versions.hpp"

namespace zorvik::jww {

std::string VersionText(std::int32_t version) {
  std::string hundredths = std::to_string(version % 100);
  if (hundredths.size() < 2) hundredths.insert(0, "0");
  return std::to_string(version / 100) + "." + hundredths;
}

std::int32_t VersionForIndex(std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(kVersions.size())) return kVersion700;
  return kVersions[static_cast<std::size_t>(index)];
}

std::optional<std::int32_t> VersionOfText(std::string_view text) {
  for (const std::int32_t version : kVersions)
    if (VersionText(version) == text) return version;
  return std::nullopt;
}

}  // namespace zorvik::jww
