# Shared by scripts/test and scripts/demo: dependencies, the build, Wine and the X display.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
JOBS=${JOBS:-$(nproc)}
PACKAGES=(cmake make g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine64 xvfb googletest x11-utils imagemagick)

log() { printf '== %s\n' "$*" >&2; }

install_deps() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    log "installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

find_wine64() {
    WINE64=""
    local f
    for f in $(dpkg -L wine64 | grep -E '/lib/.*/wine64$'); do
        if [ -x "$f" ] && [ ! -d "$f" ]; then WINE64=$f; break; fi
    done
    [ -n "$WINE64" ] || { echo "wine64 loader not found" >&2; exit 1; }
    WINESERVER=$(dirname "$WINE64")/wineserver
    [ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || true)
    export WINE64 WINESERVER
}

# configure_build DIR TOOLCHAIN [extra cmake args...]
configure_build() {
    local dir=$1 arch=$2
    shift 2
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$arch-w64-mingw32.cmake" \
        -DTRAY_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j "$JOBS"
}

build_x64() {
    find_wine64
    configure_build "$BUILD_DIR" x86_64 -DCMAKE_CROSSCOMPILING_EMULATOR="$WINE64"
}

build_i686() {
    configure_build "$BUILD_DIR/i686" i686 -DTRAY_BUILD_TESTS=OFF
}

CLEANUP_PIDS=()
cleanup() {
    if [ -n "${WINEPREFIX:-}" ] && [ -n "${WINESERVER:-}" ]; then
        "$WINESERVER" -k 2>/dev/null || true
    fi
    for pid in "${CLEANUP_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# Starts Xvfb on a free display unless one already answers.
start_display() {
    if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
    local f
    f=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$f" 2>/dev/null &
    CLEANUP_PIDS+=($!)
    for _ in $(seq 100); do [ -s "$f" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n 1 "$f")"
    rm -f "$f"
}

# new_prefix DIR: a fresh Wine prefix with its server kept alive and its background services
# (services.exe, explorer /desktop, ...) already started with no terminal or pipe attached:
# a service started later by a test would inherit the test's output pipe and keep CTest waiting.
new_prefix() {
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    "$WINESERVER" -p
    "$WINE64" wineboot -i </dev/null >/dev/null 2>&1
}
