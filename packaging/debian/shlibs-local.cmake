# Run by CPack in its staging tree before the packages are made (CPACK_PRE_BUILD_SCRIPTS).
# dpkg-shlibdeps would name libSDL-1.2.so.0's package as libsdl1.2debian, which apt
# satisfies with the classic SDL 1.2 library; the game is built and tested with
# sdl12-compat, whose shim package puts libSDL-1.2.so.0 on the library path. The
# debian/shlibs.local that dpkg-shlibdeps reads names the shim first; each component's
# package is made in a folder of its own, so every one gets it.
file(GLOB staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(folder "${CPACK_TEMPORARY_DIRECTORY}" ${staged})
  if(IS_DIRECTORY "${folder}")
    file(WRITE "${folder}/debian/shlibs.local"
      "libSDL-1.2 0 libsdl1.2-compat-shim (>= 1.2.60) | libsdl1.2debian (>= 1.2.15)\n")
  endif()
endforeach()
