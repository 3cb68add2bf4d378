# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by scripts/run and scripts/test: installs the Debian packages that are missing.
# Works as root or through sudo.
kumi_install_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

KUMI_RUNTIME_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins libturbojpeg0-dev libjpeg62-turbo-dev libpng-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core qt6-translations-l10n
  qt6-image-formats-plugins libheif-dev libwebp-dev libtiff-dev zlib1g-dev libexif-dev)
KUMI_TEST_PACKAGES=(xvfb xauth qt6-base-private-dev clang-14 libclang-rt-14-dev clang-format dosfstools fusefat
  desktop-file-utils appstream poppler-utils
  lintian man-db groff-base bsdextrautils bash-completion shared-mime-info libxml2-utils
  netpbm libjpeg-turbo-progs)
# Making the Debian package: dpkg-shlibdeps finds the packages of the linked libraries. The
# tests make it too, and check it with lintian and the tools of KUMI_TEST_PACKAGES.
KUMI_PACKAGE_PACKAGES=(dpkg-dev file)
