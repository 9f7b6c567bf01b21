#!/bin/sh
# Installs the Debian 12 packages Tolvane needs to build, run and be tested, only when some are
# missing. Installing needs root: an ordinary user is asked through sudo, and only then.
# `deps.sh --missing` prints the missing packages, one a line, and installs nothing.
set -eu
packages="
  qt6-base-dev qt6-translations-l10n libjpeg-dev libpng-dev zlib1g-dev cmake g++ make
  cups cups-bsd printer-driver-cups-pdf poppler-utils xvfb xauth xdotool imagemagick
  libjpeg-turbo-progs fonts-dejavu-core fonts-liberation2 libx11-dev dbus
  clang libclang-rt-14-dev llvm
  desktop-file-utils appstream librsvg2-bin
  cups-ipp-utils avahi-daemon
  libheif-dev libheif-examples libwebp-dev webp libtiff-dev libtiff-tools libexiv2-dev
  libexif-dev liblcms2-dev liblcms2-utils colord-data icc-profiles-free libimage-exiftool-perl
  qt6-wayland weston xclip sudo dpkg-dev lintian file passwd pkgconf locales libcups2-dev"

# One question to dpkg for the whole list; a package it does not know is missing too.
# shellcheck disable=SC2086
installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' $packages 2>/dev/null | sed -n 's/^ii *//p' || true)
missing=
for package in $packages; do
  if ! printf '%s\n' "$installed" | grep -qx -- "$package"; then
    missing="$missing $package"
  fi
done

if [ "${1:-}" = "--missing" ]; then
  for package in $missing; do echo "$package"; done
  exit 0
fi
# The French locale the users run in (the list's benchmark and tests run in it too).
locale_missing=
locale -a 2>/dev/null | grep -qix 'fr_FR.utf8' || locale_missing=yes
if [ -z "$missing" ] && [ -z "$locale_missing" ]; then
  echo "Les paquets nécessaires sont déjà installés."
  exit 0
fi

[ -n "$missing" ] && echo "Paquets à installer :$missing"
[ -n "$locale_missing" ] && echo "Langue à préparer : fr_FR.UTF-8"
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "sudo est absent : installez ces paquets en root (su -c ./scripts/deps.sh), puis relancez." >&2
    exit 1
  fi
  echo "Leur installation demande les droits d'administration : sudo peut demander votre mot de passe."
  exec sudo "$0"
fi
export DEBIAN_FRONTEND=noninteractive
if [ -n "$missing" ]; then
  apt-get update
  # Word splitting of the list is wanted: one argument per package.
  # shellcheck disable=SC2086
  apt-get install -y --no-install-recommends $missing
fi
[ -z "$locale_missing" ] || localedef -i fr_FR -f UTF-8 fr_FR.UTF-8
