#!/usr/bin/env bash
# Each program links the libraries it uses, no more: the game links no encoder (the
# replay tool's PNG, WebP and FFmpeg libraries), the icon tool nothing of the network.
# Read both from the loader (ldd) and from the link command the build ran, so that a
# library the linker happened to drop is still caught.
#
#   check_links.sh GAME GAME_LINK_TXT ICON ICON_LINK_TXT REPLAY
set -euo pipefail
[ $# -eq 5 ] || { echo "usage: check_links.sh GAME GAME_LINK ICON ICON_LINK REPLAY" >&2; exit 2; }
game=$1 game_link=$2 icon=$3 icon_link=$4 replay=$5
status=0
refuse() { # program link-file pattern what
  local found
  found=$( { ldd "$1" | awk '{ print $1 }'; tr ' ' '\n' <"$2"; } | grep -E "$3" | sort -u || true)
  if [ -n "$found" ]; then
    echo "$(basename "$1") links $4: $(echo "$found" | tr '\n' ' ')"
    status=1
  fi
}
refuse "$game" "$game_link" 'libav|libswscale|libpng|libwebp' "an encoder"
refuse "$icon" "$icon_link" 'libenet' "the network library"
# The check sees what it looks for: the replay tool does link the encoders.
# (ldd read to the end first: grep -q stopping early would fail the pipe under pipefail.)
replay_libraries=$(ldd "$replay")
grep -q libavcodec <<<"$replay_libraries" || { echo "ldd shows no libavcodec in $(basename "$replay"): the check cannot see"; status=1; }
[ $status -eq 0 ] && echo "links: the game links no encoder, the icon tool no network"
exit $status
