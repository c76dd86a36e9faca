// The nine format versions of the JWW format, as the file holds them (the
// version times 100) and as people write them: 700 is "7.00", 220 is "2.20".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvik::jww {

inline constexpr std::int32_t kVersion220 = 220;
inline constexpr std::int32_t kVersion223 = 223;
inline constexpr std::int32_t kVersion225 = 225;
inline constexpr std::int32_t kVersion230 = 230;
inline constexpr std::int32_t kVersion300 = 300;
inline constexpr std::int32_t kVersion351 = 351;
inline constexpr std::int32_t kVersion420 = 420;
inline constexpr std::int32_t kVersion600 = 600;
inline constexpr std::int32_t kVersion700 = 700;
inline constexpr std::array<std::int32_t, 9> kVersions = {220, 223, 225, 230, 300, 351, 420, 600, 700};

// The writer writes the nine versions only. A file may carry a number between
// two of them; every row that depends on the version is chosen by a threshold
// of its own (HasSkyChart: 300 and up, HasEightZoomJumps: above 230; see
// jww/Writer.hpp), and the reader reads such a file by the same thresholds
// rather than refuse a drawing it can read. A number below the oldest version
// or past the newest is refused by both.
constexpr bool IsWrittenVersion(std::int32_t v) {
  for (const std::int32_t version : kVersions)
    if (version == v) return true;
  return false;
}
constexpr bool IsReadVersion(std::int32_t v) { return v >= kVersions.front() && v <= kVersions.back(); }

// "220, 223, 225, 230, 300, 351, 420, 600 and 700", for the messages that
// refuse a version.
std::string VersionNumbers();

// "2.20" ... "7.00" for the versions of kVersions.
std::string VersionText(std::int32_t version);

// The version at a position of kVersions, the order in which people choose
// them; any other position gives 700.
std::int32_t VersionForIndex(std::int32_t index);

// The position of version in kVersions, -1 for a version that is not there.
std::int32_t IndexOfVersion(std::int32_t version);

// The version of kVersions written as text, nothing for any other text.
std::optional<std::int32_t> VersionOfText(std::string_view text);

}  // namespace zorvik::jww
