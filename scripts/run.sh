#!/bin/sh
# Installs what Tolvane needs (only what is missing, through sudo for an ordinary user), builds
# it and starts it on the user's display, as that user. Run as root, it builds and stops there:
# a photo program belongs to a desktop user (their settings, their files, their trash).
set -eu
cd "$(dirname "$0")/.."
./scripts/deps.sh
if [ -e build ] && [ ! -w build ]; then
  echo "Le dossier build appartient à un autre utilisateur ($(stat -c %U build)) : supprimez-le" >&2
  echo "(sudo rm -rf build) ou lancez ce script sous ce nom, puis relancez-le." >&2
  exit 1
fi
./scripts/build.sh
if [ "$(id -u)" -eq 0 ]; then
  echo "Tolvane est construit (build/src/app/tolvane), mais il n'est pas lancé : il est fait pour"
  echo "être utilisé par un utilisateur du bureau, pas par root (ses préférences, ses fichiers et sa"
  echo "corbeille seraient ceux de root). Lancez ./scripts/run.sh depuis votre propre session."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Tolvane est construit (build/src/app/tolvane), mais aucun écran n'est disponible :"
  echo "DISPLAY et WAYLAND_DISPLAY sont vides. Lancez build/src/app/tolvane depuis une session graphique."
  exit 1
fi
exec ./build/src/app/tolvane "$@"
