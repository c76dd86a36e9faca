// The PDF of the drawing set that zorvik-cli writes (--pdf): see
// index/IndexPdf.hpp for what it holds.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cli/Host.hpp"
#include "index/IndexSettings.hpp"

namespace zorvik::cli {

// Refuses, before anything is written, a PDF path that holds something
// other than a file, lies in no folder, would replace one of kept (the
// drawings, the index drawing's sheets, their backups, the pictures) or
// would get a drawing's name, compared as the file system compares names.
void CheckPdfPath(const std::string& path, const std::vector<std::filesystem::path>& kept);

// Writes the PDF of the first sheets of settings at path (UTF-8, as
// given), replacing a file there, and prints its path. Says which drawings
// could not be read (their pages say why): the exit status is then kFailed.
// Raises std::runtime_error naming the PDF when it cannot be made or
// written; what was at path stays.
int WriteSetPdf(const index::IndexSettings& settings, std::size_t sheets, bool blackInk, const std::string& path,
                Host& host);

}  // namespace zorvik::cli
