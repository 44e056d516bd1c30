# Shared by scripts/run, scripts/test and the other scripts: installs the
# Debian packages the project needs and builds it. Source it, do not run it.
#
# Every script names the purposes it serves and gets the packages of those
# purposes and no others:
#   qelvora_install_packages build test
# A package goes into the list of the purpose that needs it. A new script
# with needs of its own gets a new list here, QELVORA_<PURPOSE>_PACKAGES,
# and passes <purpose> in lower case.

QELVORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Building and running the programs: the tools, Qt, the libraries the
# programs link (Abseil's for time zones, over tzdata's database) and the
# fonts the window shows its texts in.
QELVORA_BUILD_PACKAGES=(
  cmake make g++ pkg-config
  qt6-base-dev qt6-translations-l10n
  libcli11-dev nlohmann-json3-dev rapidjson-dev
  libsqlitecpp-dev libsqlite3-dev
  libabsl-dev tzdata
  fonts-arphic-uming fonts-arphic-ukai
)

# What the tests and the benchmarks use beside the build: the frameworks, ICU
# for the calendar benchmark, Unicode's Unihan database and libbz2 to read it
# for the stroke table's test, an X server with xdotool for the window,
# poppler's tools to read back the printed page's PDF, and clang with its
# sanitizers' runtime for qelvora-cli's second sanitized build.
QELVORA_TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev liberfa-dev unicode-data libbz2-dev
  xvfb xauth xdotool
  poppler-utils
  clang libclang-rt-dev
)

# The .deb: CPack's dependency step needs dpkg-shlibdeps and file; lintian checks the result.
QELVORA_PACKAGE_PACKAGES=(
  dpkg-dev fakeroot file lintian
)

# The pictures of the windows and the printed page: a virtual X screen, clicks,
# xwd output turned into PNG, and poppler's pdftoppm for the page.
QELVORA_SCREENSHOT_PACKAGES=(
  xvfb xauth xdotool x11-apps netpbm poppler-utils
)

# The fuzzers: clang with libFuzzer and its sanitizers; the libraries the core's
# configure asks for (the window's Qt it does not); and ICU, which a fuzzer
# compares with.
QELVORA_FUZZ_PACKAGES=(
  cmake make clang libclang-rt-dev pkg-config
  libcli11-dev nlohmann-json3-dev rapidjson-dev
  libsqlitecpp-dev libsqlite3-dev
  libabsl-dev tzdata
  libicu-dev
)

# The Windows cross-build and its tests under Wine (scripts/windows): mingw-w64,
# the host Qt whose tools drive Qt's cross-build, Debian's sources of Qt, SQLite,
# SQLiteCpp and Abseil unpacked with dpkg-source (SQLite's single source file is
# made by tools built here, with make, gcc, the C library's headers and tclsh),
# tzdata's database to build into the programs, the header-only libraries the
# core and the command line share with Linux, Wine on a virtual X screen, Qt's
# translations and NSIS for the installer.
QELVORA_WINDOWS_PACKAGES=(
  cmake ninja-build g++-mingw-w64-x86-64-posix dpkg-dev xz-utils zip unzip googletest
  make gcc libc6-dev tcl tzdata
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  libcli11-dev nlohmann-json3-dev rapidjson-dev
  wine wine64 xvfb xauth xdotool x11-utils x11-apps netpbm
  fonts-arphic-uming fonts-arphic-ukai nsis
)

# qelvora_install_packages <purpose>...: installs whichever packages of those
# purposes are missing, as root or through sudo, with one `apt-get update` at
# most in a run (scripts that start one another share it through the environment).
qelvora_install_packages() {
  [ $# -gt 0 ] || { echo "qelvora_install_packages: name the purposes, such as: build test" >&2; return 1; }
  local wanted=() purpose name
  for purpose in "$@"; do
    name="QELVORA_${purpose^^}_PACKAGES"
    if ! declare -p "$name" >/dev/null 2>&1; then
      echo "qelvora_install_packages: no package list for '$purpose' ($name in scripts/setup.sh)" >&2
      return 1
    fi
    local -n list=$name
    wanted+=("${list[@]}")
    unset -n list
  done
  local missing=() pkg
  for pkg in $(printf '%s\n' "${wanted[@]}" | sort -u); do
    [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" = "install ok installed" ] || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; return 1; }
    sudo=(sudo)
  fi
  if [ -z "${QELVORA_APT_UPDATED:-}" ]; then
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    export QELVORA_APT_UPDATED=1
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# qelvora_build <build dir> <build type> [cmake options...]
qelvora_build() {
  local dir=$1 type=$2
  shift 2
  cmake -S "$QELVORA_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@"
  cmake --build "$dir" --parallel "${QELVORA_JOBS:-$(nproc)}"
}
