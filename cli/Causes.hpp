// Why a drawing kept its image reference, in zorvik-cli's English: the words
// of a warning ("cannot embed plan.jww (...)") and of the cause a preview
// picture writes beneath the drawing's frame.
#pragma once

#include <string>

#include "index/Embed.hpp"

namespace zorvik::cli {

// The cause in English (UTF-8), without the drawing's name: the reader's or
// the system's own words for a file that cannot be read, the definitions
// quoted for a nesting problem ("block definition 'b1' inserts itself").
std::string CauseInEnglish(const index::NotEmbeddedCause& cause);

}  // namespace zorvik::cli
