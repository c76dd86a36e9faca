// zorvik-cli: makes an index drawing from the command line, through the
// same generation command as the window. See UsageText() for the options.
#include "cli/Host.hpp"
#include "cli/Run.hpp"
#include "sys/Files.hpp"

int main(int argc, char** argv) {
  // Interrupted, the tool leaves no temporary file in the user's folder.
  zorvik::sys::RemoveTemporaryFileOnInterrupt(zorvik::cli::kInterruptedMessage);
  zorvik::cli::SystemHost host;
  return zorvik::cli::RunCli(zorvik::cli::CommandLineArguments(argc, argv), host);
}
