#!/usr/bin/env bash
# Installs the build tree into a fresh scratch prefix, as `cmake --install` does for a user,
# one package's component after another (the components CPack makes packages of). Naming
# a component makes CMake list its files in install_manifest_COMPONENT.txt, so the
# user's own install_manifest.txt is left alone.
# Usage: install-tree.sh BUILD_DIR PREFIX
set -euo pipefail
build=$1
prefix=$2
rm -rf "$prefix"
mkdir -p "$prefix"
components=$(sed -n 's/^set(CPACK_COMPONENTS_ALL "\(.*\)")$/\1/p' "$build/CPackConfig.cmake" | tr ';' ' ')
[ -n "$components" ] || { echo "no components named in $build/CPackConfig.cmake" >&2; exit 1; }
for component in $components; do
  cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null
done
echo "installed the components $components into $prefix:"
(cd "$prefix" && find . -type f | sort)
