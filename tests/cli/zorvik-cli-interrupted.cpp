// zorvik-cli with an interrupt raised at one step of the replace, for the
// process tests: `zorvik-cli-interrupted STEP SIGNAL ARGUMENTS...` runs
// zorvik-cli with ARGUMENTS and raises SIGNAL (a number) when the replace
// of a file reaches STEP (complete, backed-up or replaced). Only tests build
// it; zorvik-cli itself has no such seam.
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "cli/Host.hpp"
#include "cli/Run.hpp"
#include "sys/Files.hpp"

namespace {

zorvik::sys::ReplaceStep interruptAt = zorvik::sys::ReplaceStep::Complete;
int interruptWith = SIGTERM;

}  // namespace

int main(int argc, char** argv) {
  using zorvik::sys::ReplaceStep;
  if (argc < 3) return 2;
  const std::string_view step = argv[1];
  if (step == "complete")
    interruptAt = ReplaceStep::Complete;
  else if (step == "backed-up")
    interruptAt = ReplaceStep::BackedUp;
  else if (step == "replaced")
    interruptAt = ReplaceStep::Replaced;
  else
    return 2;
  interruptWith = std::atoi(argv[2]);

  zorvik::sys::RemoveTemporaryFileOnInterrupt(zorvik::cli::kInterruptedMessage);
  zorvik::sys::SetReplaceStepHook([](ReplaceStep reached) {
    if (reached == interruptAt) std::raise(interruptWith);
  });
  zorvik::cli::SystemHost host;
  std::vector<std::string> args = zorvik::cli::CommandLineArguments(argc, argv);
  args.erase(args.begin(), args.begin() + 2);
  return zorvik::cli::RunCli(args, host);
}
