#!/usr/bin/env bash
# What tools/install-deps plans to install, on machines simulated with
# stand-ins on PATH: dpkg-query answers as dpkg does on a machine where some
# packages are absent (unknown to dpkg, or removed), `locale -a` lists the
# generated locales, a locale list of our own replaces /etc/locale.gen, and a
# folder of our own holds the static builds of libharu.
# apt-get and locale-gen stand-ins fail the test if the plan runs them.
#
#   install-deps_test.sh PATH/TO/install-deps
set -uo pipefail

install_deps=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() {  # NAME EXPECTED ACTUAL
  if [[ $2 != "$3" ]]; then
    printf 'FAILED: %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3" >&2
    failures=$((failures + 1))
  fi
}

mkdir "$work/bin"
# dpkg-query -W -f=FORMAT PACKAGE...: a line per known package, "ii " when
# installed, "rc " when removed with its configuration left; an unknown package
# is reported on stderr and makes the exit status 1, as dpkg-query does.
cat >"$work/bin/dpkg-query" <<'STANDIN'
#!/usr/bin/env bash
absent=" $(echo $(<"$STANDIN_DIR/absent")) " removed=" $(echo $(<"$STANDIN_DIR/removed")) "
# The release of an installed package's source package.
if [[ $2 == *source:Version* ]]; then
  [[ $absent == *" $3 "* || $removed == *" $3 "* ]] && exit 1
  printf '2.3.0+dfsg-1'
  exit 0
fi
status=0
for package in "${@:3}"; do
  echo "$package" >>"$STANDIN_DIR/queried"
  if [[ $removed == *" $package "* ]]; then
    echo "rc  $package"
  elif [[ $absent == *" $package "* ]]; then
    echo "dpkg-query: no packages found matching $package" >&2
    status=1
  else
    echo "ii  $package"
  fi
done
exit $status
STANDIN
cat >"$work/bin/locale" <<'STANDIN'
#!/usr/bin/env bash
[[ $1 == -a ]] && cat "$STANDIN_DIR/generated"
STANDIN
for tool in apt-get locale-gen; do
  printf '#!/bin/sh\necho "%s: refused by the test" >&2\nexit 99\n' "$tool" >"$work/bin/$tool"
done
chmod +x "$work/bin/"*

# A machine: PACKAGES-ABSENT PACKAGES-REMOVED GENERATED-LOCALES LOCALE-LIST
# [LIBHARU-BUILDS], the last as TRIPLE=RELEASE... (default: both built from
# libhpdf-dev's release).
machine() {
  : >"$work/queried"
  printf '%s\n' $1 >"$work/absent"
  printf '%s\n' $2 >"$work/removed"
  printf '%b' "$3" >"$work/generated"
  printf '%b' "$4" >"$work/locale.gen"
  rm -rf "$work/libharu"
  local build
  for build in ${5-x86_64-w64-mingw32=2.3.0+dfsg-1 x86_64-linux-gnu=2.3.0+dfsg-1}; do
    mkdir -p "$work/libharu/${build%%=*}"
    echo "libharu ${build#*=} static-sections" >"$work/libharu/${build%%=*}/release"
  done
}

# Runs install-deps with ARGS on that machine; prints its output (with line
# numbers as NN) and its exit status.
install_deps() {
  local output status
  output=$(STANDIN_DIR=$work ZORVIK_LOCALE_GEN=$work/locale.gen ZORVIK_LIBHARU=$work/libharu PATH="$work/bin:$PATH" "$install_deps" "$@" 2>&1)
  status=$?
  sed 's/at line [0-9]*/at line NN/' <<<"$output"
  echo "exit $status"
}

dry_run() {
  machine "$@"
  install_deps --dry-run
}

all_locales='C\nC.utf8\nPOSIX\nen_US.utf8\nja_JP.utf8\n'
all_listed='# en_GB.UTF-8 UTF-8\nen_US.UTF-8 UTF-8\nja_JP.UTF-8 UTF-8\n'

# Everything there: nothing planned.
check "all present" "install-deps: nothing to install
exit 0" "$(dry_run "" "" "$all_locales" "$all_listed")"

# The packages install-deps asks about, in its order; the first, one from the
# middle and the last go missing below.
mapfile -t queried <"$work/queried"
if [[ ${#queried[@]} -lt 3 ]]; then
  echo "FAILED: install-deps asked dpkg-query about ${#queried[@]} packages" >&2
  exit 1
fi
first=${queried[0]} middle=${queried[${#queried[@]} / 2]} last=${queried[-1]}

# A new machine: no package and no locale at all, and no locale list.
check "nothing installed" "install-deps: missing packages: ${queried[*]}
install-deps: missing locales: ja_JP.UTF-8 en_US.UTF-8
install-deps: missing builds: libharu (the release of libhpdf-dev) for x86_64-w64-mingw32 x86_64-linux-gnu
exit 0" "$(dry_run "${queried[*]}" "" "" "" "")"

# libharu built for one system only, or from another release than
# libhpdf-dev's: each such build is made again.
check "one build missing" "install-deps: missing builds: libharu 2.3.0+dfsg-1 for x86_64-linux-gnu
exit 0" "$(dry_run "" "" "$all_locales" "$all_listed" "x86_64-w64-mingw32=2.3.0+dfsg-1")"
check "built from another release" "install-deps: missing builds: libharu 2.3.0+dfsg-1 for x86_64-w64-mingw32
exit 0" "$(dry_run "" "" "$all_locales" "$all_listed" "x86_64-w64-mingw32=2.2.1-1 x86_64-linux-gnu=2.3.0+dfsg-1")"

# Some absent, one removed; ja_JP generated but not in the list (a later
# locale-gen would drop it), en_US listed but commented out.
check "some missing" "install-deps: missing packages: $first $middle $last
install-deps: missing locales: ja_JP.UTF-8 en_US.UTF-8
exit 0" "$(dry_run "$first $last" "$middle" 'C\nja_JP.utf8\n' '# en_US.UTF-8 UTF-8\n')"

# Packages all there, one locale missing; locale names as `locale -a` may
# spell them.
check "one locale missing" "install-deps: missing locales: en_US.UTF-8
exit 0" "$(dry_run "" "" 'C\nja_JP.UTF-8\n' "$all_listed")"

# The same machine without --dry-run and without root: it says what is
# missing and how to install it, exits 1, and runs nothing.
printf '#!/bin/sh\necho 1000\n' >"$work/bin/id"
chmod +x "$work/bin/id"
machine "$middle" "" "$all_locales" "$all_listed"
check "not root" "install-deps: missing $middle
install-deps: what to do: run tools/install-deps as root (it installs them with apt-get)
exit 1" "$(install_deps)"

# As root, when apt-get fails: the failing command and what to do.
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
machine "$middle" "" "$all_locales" "$all_listed"
check "apt-get fails" "install-deps: installing $middle
apt-get: refused by the test
install-deps: failed (exit 99) at line NN: apt-get update -qq
install-deps: what to do: apt-get could not read the package lists: check the network and the sources in /etc/apt, then run tools/install-deps again
exit 99" "$(install_deps)"

exit $((failures > 0))
