#!/bin/sh
# Installs the Debian 12 packages Tolvane needs, only when some are missing. Installing needs
# root: an ordinary user is asked through sudo, and only then.
#   deps.sh            what building, running, testing and measuring it need (the test command)
#   deps.sh --run      only what building and running the program need (scripts/run.sh)
#   deps.sh [--run] --missing   prints the missing packages, one a line, and installs nothing
set -eu
# Building and running the program (qt6-l10n-tools: lupdate and lrelease for the program's
# translations; qt6-tools-dev: their CMake functions; qt6-translations-l10n: Qt's own texts).
run_packages="
  qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n qt6-wayland libjpeg-dev libpng-dev zlib1g-dev cmake g++ make
  pkgconf libcups2-dev libheif-dev libwebp-dev libtiff-dev libexif-dev liblcms2-dev fonts-dejavu-core"
# Testing, measuring and packaging it besides.
test_packages="
  cups cups-bsd printer-driver-cups-pdf poppler-utils xvfb xauth xdotool imagemagick
  libjpeg-turbo-progs fonts-liberation2 libx11-dev dbus
  clang libclang-rt-14-dev llvm
  desktop-file-utils appstream librsvg2-bin
  cups-ipp-utils avahi-daemon
  libheif-examples webp libtiff-tools libexiv2-dev
  liblcms2-utils colord-data icc-profiles-free libimage-exiftool-perl
  weston xclip sudo dpkg-dev lintian file passwd locales"
mode=all
if [ "${1:-}" = "--run" ]; then
  mode=run
  shift
fi
packages=$run_packages
[ "$mode" = run ] || packages="$run_packages $test_packages"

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
# The French locale the list's benchmark and tests run in (users run in their own).
locale_missing=
if [ "$mode" = all ]; then
  locale -a 2>/dev/null | grep -qix 'fr_FR.utf8' || locale_missing=yes
fi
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
  if [ "$mode" = run ]; then
    exec sudo "$0" --run
  fi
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
