#!/usr/bin/env bash
# Installs the build tree into a fresh scratch prefix, as `cmake --install` does for a user.
# Every rule is in the default component; naming it makes CMake list the files in
# install_manifest_Unspecified.txt, so the user's own install_manifest.txt is left alone.
# Usage: install-tree.sh BUILD_DIR PREFIX
set -euo pipefail
build=$1
prefix=$2
rm -rf "$prefix"
mkdir -p "$prefix"
cmake --install "$build" --prefix "$prefix" --component Unspecified >/dev/null
echo "installed into $prefix:"
(cd "$prefix" && find . -type f | sort)
