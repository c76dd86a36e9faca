// zorvik-cli: makes an index drawing from the command line, through the
// same generation command as the window. See UsageText() for the options.
#include "cli/Host.hpp"
#include "cli/Run.hpp"

int main(int argc, char** argv) {
  zorvik::cli::SystemHost host;
  return zorvik::cli::RunCli(zorvik::cli::CommandLineArguments(argc, argv), host);
}
