# Installs the Debian packages the project needs, skipping those already present.
# Sourced by run.sh and test.sh; pass the package names as arguments.
install_missing() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev
  libqt6sql6-sqlite libqt6sql6-psql libxlsxwriter-dev libzip-dev libfreexl-dev fonts-nanum
  libsqlite3-dev libpq-dev qt6-translations-l10n)

# build_release DIR [TARGET...]: configures and builds DIR; only the named targets when
# given (the program alone starts far sooner than the program with every test and bench).
build_release() {
  local dir="$1"
  shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
}
