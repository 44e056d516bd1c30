# Shared by scripts/run, scripts/test and the other scripts: installs the
# Debian packages the project needs and builds it. Source it, do not run it.

QELVORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

QELVORA_PACKAGES=(
  cmake make g++ pkg-config
  qt6-base-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-arphic-uming fonts-arphic-ukai
  xvfb xauth xdotool
)

# The Windows cross-build and its tests under Wine (scripts/windows): mingw-w64,
# the host Qt whose tools drive Qt's cross-build, Wine on a virtual X screen,
# Qt's translations and NSIS for the installer.
QELVORA_WINDOWS_PACKAGES=(
  cmake ninja-build g++-mingw-w64-x86-64-posix dpkg-dev xz-utils zip googletest
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  wine wine64 xvfb xauth xdotool x11-utils x11-apps netpbm unzip
  fonts-arphic-uming fonts-arphic-ukai nsis
)

# Installs whichever of the given packages are missing (or all of QELVORA_PACKAGES).
qelvora_install_packages() {
  local wanted=("$@")
  [ ${#wanted[@]} -gt 0 ] || wanted=("${QELVORA_PACKAGES[@]}")
  local missing=() pkg
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; return 1; }
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# qelvora_build <build dir> <build type> [cmake options...]
qelvora_build() {
  local dir=$1 type=$2
  shift 2
  cmake -S "$QELVORA_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}
