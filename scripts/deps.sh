# Sourced by play.sh and test.sh: installs the Debian packages that are missing.
# Usage: ensure_packages pkg...

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -q
        apt-get install -y -q --no-install-recommends "${missing[@]}"
    elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
        echo "Installing (with sudo): ${missing[*]}"
        sudo apt-get update -q
        sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
    else
        echo "These packages are needed first:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
}

# The synthesiser, the soundfont and the encoder make the tunes' recordings
# at build time; the game itself needs none of them.
BUILD_PACKAGES=(
    build-essential cmake pkg-config
    libsdl2-dev libsdl2-mixer-dev libogg-dev libvorbis-dev
    fluidsynth timgm6mb-soundfont vorbis-tools
    libpng-dev libgtk-3-dev libx11-dev fonts-ipafont-gothic libenet-dev gettext
)

TEST_PACKAGES=(
    libgtest-dev libbenchmark-dev
    xvfb xauth xdotool x11-utils imagemagick openbox
    clang libclang-rt-14-dev
    dpkg-dev file desktop-file-utils appstream man-db lintian weston
    clang-format libenet-doc locales
    iproute2 nftables vde2
)
