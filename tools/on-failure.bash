# Sourced by the set-up and test scripts (install-deps, run-example, test-all)
# so that none of them stops silently: when one exits with a failure, it names
# the command that failed and says what to do.
#
# A script sets `hint` to the advice for the step it is about to run, and calls
# `fail MESSAGE [HINT]` for a failure it detects itself.
set -eEuo pipefail

script_name=$(basename "$0")
hint=""
failed_command=""
failed_line=""
failure_reported=0

fail() {
  echo "$script_name: $1" >&2
  [[ -z ${2:-} ]] || echo "$script_name: what to do: $2" >&2
  failure_reported=1
  exit 1
}

report_failure() {
  local status=$1
  [[ $status -ne 0 && $failure_reported -eq 0 ]] || return 0
  if [[ -n $failed_command ]]; then
    echo "$script_name: failed (exit $status) at line $failed_line: $failed_command" >&2
  elif [[ $status -gt 128 ]]; then
    echo "$script_name: stopped by signal $((status - 128))" >&2
  else
    echo "$script_name: failed (exit $status)" >&2
  fi
  [[ -z $hint ]] || echo "$script_name: what to do: $hint" >&2
}

# errtrace (-E above) makes the ERR trap fire inside functions too; in a
# command substitution it only sets the subshell's copy, and the assignment
# that failed is recorded in the script itself.
trap 'failed_command=$BASH_COMMAND failed_line=$LINENO' ERR
trap 'report_failure $?' EXIT
