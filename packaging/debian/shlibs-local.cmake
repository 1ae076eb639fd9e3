# Run by CPack in its staging tree before the package is made (CPACK_PRE_BUILD_SCRIPTS).
# dpkg-shlibdeps would name libSDL-1.2.so.0's package as libsdl1.2debian, which apt
# satisfies with the classic SDL 1.2 library; the game is built and tested with
# sdl12-compat, whose shim package puts libSDL-1.2.so.0 on the library path. The
# debian/shlibs.local that dpkg-shlibdeps reads there names the shim first.
file(WRITE "${CPACK_TEMPORARY_DIRECTORY}/debian/shlibs.local"
  "libSDL-1.2 0 libsdl1.2-compat-shim (>= 1.2.60) | libsdl1.2debian (>= 1.2.15)\n")
