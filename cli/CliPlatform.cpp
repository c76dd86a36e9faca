/*
 * Each override calls the in-memory base first, then adds the terminal's part and stores the
 * outcome for the caller to read afterwards.
 */
#include "cli/CliPlatform.hpp"

namespace zorvik::cli {

bool CliPlatform::AskYesNo(std::string_view question) {
  MemoryPlatform::AskYesNo(question);  // kept in the record of questions asked
  bool yes = choices_.Replace;
  if (!yes && host_.Interactive()) {
    host_.Err(choices_.Target + " already exists. Replace it (the old one is kept as " + choices_.Backup +
              ")? [y/N] ");
    const std::optional<std::string> answer = host_.ReadLine();
    // End of input, an empty line or another spelling such as "yEs" counts as No.
    yes = answer && (*answer == "y" || *answer == "Y" || *answer == "yes" || *answer == "Yes" || *answer == "YES");
  }
  declined_ = !yes;
  return yes;
}

void CliPlatform::ShellOpen(const std::filesystem::path& path) {
  MemoryPlatform::ShellOpen(path);
  if (choices_.Open) openFailure_ = host_.OpenWithAssociatedProgram(path);
}

}  // namespace zorvik::cli
