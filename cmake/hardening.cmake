# Debian's hardening flags, as dpkg-buildflags gives them with every hardening
# feature on: fortified libc calls, stack protector and clash protection,
# control-flow protection, read-only relocations bound at start-up. Only those:
# the optimisation and debug flags stay the build type's.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found (package dpkg-dev): building without Debian's hardening flags")
  return()
endif()

set(hardening_flags)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      ${DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  foreach(flag IN LISTS flags)
    if(flag MATCHES "^-D_FORTIFY_SOURCE=")
      # Fortified calls need the optimiser; without it the compiler warns and ignores them.
      add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
    elseif(flag MATCHES "^-f(stack-protector|stack-clash-protection|cf-protection)|^-Werror=format-security|^-Wformat")
      add_compile_options(${flag})
    elseif(flag MATCHES "^-Wl,-z,(relro|now)$")
      add_link_options(${flag})
    else()
      continue()
    endif()
    list(APPEND hardening_flags ${flag})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES hardening_flags)
message(STATUS "Debian's hardening flags: ${hardening_flags}")
