#!/bin/sh
# Installs what Tolvane needs (only what is missing, through sudo for an ordinary user), builds
# it and starts it on the user's display, as that user. Run as root, it builds and stops there:
# a photo program belongs to a desktop user (their settings, their files, their trash).
set -eu
cd "$(dirname "$0")/.."
./scripts/deps.sh --run
# Root on a user's clone builds as that user, so that the user can go on building there.
builder=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  builder=$(stat -c %U .)
fi
# The program alone: the tests and benchmarks are the test command's (scripts/test.sh).
program_only="-DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_BENCH=OFF"
. scripts/buildowner.sh
refuse_foreign_build build "$builder"
if [ "$builder" != "$(id -un)" ]; then
  echo "Construction sous le nom de $builder, à qui appartient ce dossier."
  # shellcheck disable=SC2086
  runuser -u "$builder" -- ./scripts/build.sh $program_only
else
  # shellcheck disable=SC2086
  ./scripts/build.sh $program_only
fi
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
