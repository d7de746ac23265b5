# Shared set-up of scripts/run and scripts/test: installs what the build needs (once, quietly),
# configures and builds incrementally. Source it; it defines ROOT and BUILD.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${TAVELIN_BUILD_DIR:-$ROOT/build}

TAVELIN_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  lld  # links the test and benchmark programs
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-svg-dev libgl-dev
  qt6-base-private-dev  # the JSON writer reads the containers of Qt's JSON values
  libavformat-dev libavcodec-dev libavutil-dev libavfilter-dev libswscale-dev
  libswresample-dev libavdevice-dev
  libarchive-dev libssl-dev libplist-dev zip unzip libarchive-tools
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth dbus dbus-daemon desktop-file-utils
  libxcb1-dev libxcb-composite0-dev libxcb-ewmh-dev libxcb-icccm4-dev libxcb-xkb-dev
  libxcb-shm0-dev libxcb-xfixes0-dev libxcb-randr0-dev
  libxcb-xinput-dev libxcb-xtest0-dev openbox icewm fluxbox xterm xcompmgr x11-xserver-utils
  x11-apps  # xeyes, xcalc, xclock: real clients without a process id or that take no focus, for the taskbar tests
  xdotool  # types into the editor's x11 rounds (texts, keys, captions), which skip without it
  libpulse-dev libxkbregistry-dev libxkbcommon-dev xkb-data  # the keyboard layouts: names, keymaps
  libspeexdsp-dev  # the editor's voice clean-up: the preprocessor's noise suppression and gain
  libdbus-1-dev  # the raw bus connection that watches another notification server
  libqrencode-dev  # the markup editor's QR codes
  libpng-dev zlib1g-dev  # the screenshots' PNG writer for grabbed pictures
  libsimdjson-dev  # the clipboard history's reader: the whole list checked, then read in one pass
  libtesseract-dev tesseract-ocr-eng tesseract-ocr-fra  # the markup editor's text recognition
  libopencv-imgproc-dev libopencv-objdetect-dev opencv-data  # the live person mask: GrabCut under the face cascade
  pulseaudio  # a private sound server with null sinks for the volume tests
  rsync openssl
  locales  # locale-gen, for the locale with a decimal comma below
  python3  # scripts/check-lambda-captures, a source check of the tests
  tesseract-ocr  # the command, beside markup_bench's text recognition; never the product's
  ffmpeg  # the program and ffprobe, beside capture_bench and for checking pieces; never the product's
  libpocketsphinx-dev pocketsphinx-en-us  # the editor's speech recognition and its US English model
  pocketsphinx-testdata  # a spoken sample for the recogniser's tests
  pocketsphinx  # the command-line recogniser, beside editor_bench; never the product's
)

tavelin_missing_packages() {
  local missing=() p
  for p in "${TAVELIN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

tavelin_install_packages() {
  local missing
  missing=$(tavelin_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing: $missing"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq >/dev/null
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

# A locale whose numbers have a decimal comma, so that the tests that check that a number keeps
# its point under such a locale run (without one they would have nothing to check).
TAVELIN_COMMA_LOCALE="fr_FR.UTF-8 UTF-8"

tavelin_install_locale() {
  local name=${TAVELIN_COMMA_LOCALE%% *} installed
  installed=$(locale -a 2>/dev/null || true)
  # "fr_FR.UTF-8" is listed as "fr_FR.utf8".
  grep -qix "${name%%.*}.utf-\?8" <<<"$installed" && return 0
  echo "Generating the locale $name"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  # Kept in the list locale-gen reads, so that a later run of it keeps the locale.
  if ! grep -qx "$TAVELIN_COMMA_LOCALE" /etc/locale.gen 2>/dev/null; then
    echo "$TAVELIN_COMMA_LOCALE" | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen >/dev/null
}

tavelin_build() {
  local extra=("$@")
  if [ ! -f "$BUILD/build.ninja" ] || [ ${#extra[@]} -gt 0 ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja "${extra[@]}" >/dev/null
  fi
  cmake --build "$BUILD"
}

tavelin_setup() {
  tavelin_install_packages
  tavelin_install_locale
  tavelin_build "$@"
}
