#!/bin/sh
# Installs the Debian 12 packages Tolvane needs to build, run and be tested. Run as root.
set -eu
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends \
  qt6-base-dev qt6-translations-l10n libjpeg-dev libpng-dev zlib1g-dev cmake g++ make \
  cups cups-bsd printer-driver-cups-pdf poppler-utils xvfb xauth xdotool imagemagick \
  libjpeg-turbo-progs fonts-dejavu-core fonts-liberation2 libx11-dev dbus \
  clang libclang-rt-14-dev llvm \
  desktop-file-utils appstream librsvg2-bin \
  cups-ipp-utils avahi-daemon \
  libheif-dev libheif-examples libwebp-dev webp libtiff-dev libtiff-tools libexiv2-dev \
  libcups2-dev libexif-dev liblcms2-dev liblcms2-utils colord-data icc-profiles-free libimage-exiftool-perl \
  qt6-wayland weston xclip sudo dpkg-dev lintian file
