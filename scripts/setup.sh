# Shared by run.sh and test.sh: installs what is missing, configures and
# builds, which also stages the application folder build/app/.
# Sourced, not run: expects to be in the repository root.

KESTROV_PACKAGES=(
    cmake g++ make pkg-config
    qtbase5-dev libqt5sql5-sqlite libqt5webkit5-dev qtmultimedia5-dev libqt5multimedia5-plugins libqt5svg5-dev
    libsodium-dev libacl1-dev libfreexl-dev libquazip5-dev libcpp-httplib-dev libbenchmark-dev libspdlog-dev
    xvfb xauth fonts-wqy-microhei clang-format qttranslations5-l10n
    dpkg-dev file desktop-file-utils appstream
)

kestrov_install_packages() {
    local missing=()
    local p
    for p in "${KESTROV_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo="sudo"
        else
            echo "Missing packages and neither root nor sudo: ${missing[*]}" >&2
            return 1
        fi
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

kestrov_build() {
    local jobs
    jobs=$(nproc 2>/dev/null || echo 2)
    cmake -S . -B build -DCMAKE_BUILD_TYPE="${KESTROV_BUILD_TYPE:-RelWithDebInfo}" -DKESTROV_WERROR=ON
    cmake --build build -j"$jobs"
}
