# Sourced by run.sh and test.sh (POSIX sh): a build folder where another user (root, often)
# wrote files cannot be built on by `user`; said, and the script stops, nothing changed.
refuse_foreign_build() {
  foreign=$(find "$1" ! -user "$2" -print -quit 2>/dev/null || true)
  if [ -n "$foreign" ]; then
    echo "Le dossier $1 contient des fichiers d'un autre utilisateur ($(stat -c %U "$foreign")) :" >&2
    echo "supprimez-le (sudo rm -rf $1), puis relancez ce script." >&2
    exit 1
  fi
}
