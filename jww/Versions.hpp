// The format versions as people write them: 700 is "7.00", 220 is "2.20".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "jww/Document.hpp"

namespace zorvik::jww {

// "2.20" ... "7.00" for the versions of kVersions.
std::string VersionText(std::int32_t version);

// The version at a position of kVersions, the order in which people choose
// them; any other position gives 700.
std::int32_t VersionForIndex(std::int32_t index);

// The version of kVersions written as text, nothing for any other text.
std::optional<std::int32_t> VersionOfText(std::string_view text);

}  // namespace zorvik::jww
