#!/bin/sh
# Installs what Tolvane needs, builds it and starts it on the user's display.
set -eu
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Tolvane est construit (build/src/app/tolvane), mais aucun écran n'est disponible :"
  echo "DISPLAY et WAYLAND_DISPLAY sont vides. Lancez build/src/app/tolvane depuis une session graphique."
  exit 1
fi
exec ./build/src/app/tolvane
