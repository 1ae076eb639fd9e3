# The code's libraries, made from the map in src/layers.txt: one static library per
# folder, linking exactly the layers the map lets it include. The same map drives the
# layer check (tests/layout/check_layers.py), so the build and the check cannot drift.

# The library that builds a layer: platform/net is ringmote_net, platform/relay ringmote_relay,
# tools/replay_cli is ringmote_replay_cli, any other folder X is ringmote_X.
function(ringmote_layer_target layer out)
  string(REGEX REPLACE "^(tools|platform)/" "" name "${layer}")
  set(${out} ringmote_${name} PARENT_SCOPE)
endfunction()

# Reads the map: RINGMOTE_LAYERS lists the layers in order, RINGMOTE_LAYER_DEPS_<layer>
# what each includes, RINGMOTE_LAYER_PORT_<layer> native, web or empty.
function(ringmote_read_layers map)
  file(STRINGS ${map} lines REGEX "^[a-z_/]+( \\[[a-z]+\\])?:")
  set(layers "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^([a-z_/]+)( \\[([a-z]+)\\])?:(.*)$" matched "${line}")
    set(layer ${CMAKE_MATCH_1})
    set(port "${CMAKE_MATCH_3}")
    string(STRIP "${CMAKE_MATCH_4}" deps)
    separate_arguments(deps UNIX_COMMAND "${deps}")
    list(APPEND layers ${layer})
    set(RINGMOTE_LAYER_DEPS_${layer} "${deps}" PARENT_SCOPE)
    set(RINGMOTE_LAYER_PORT_${layer} "${port}" PARENT_SCOPE)
  endforeach()
  set(RINGMOTE_LAYERS "${layers}" PARENT_SCOPE)
endfunction()

# Whether a layer is built for this target: native layers on the desktop, web layers in the browser.
function(ringmote_layer_wanted layer out)
  set(port "${RINGMOTE_LAYER_PORT_${layer}}")
  if((port STREQUAL "native" AND EMSCRIPTEN) OR (port STREQUAL "web" AND NOT EMSCRIPTEN))
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Makes the library of one layer from the .cpp files of its folder (a folder's main.cpp is a
# program's, left out), the platform's port folder added; links the layers it includes.
function(ringmote_add_layer layer)
  ringmote_layer_target(${layer} target)
  set(folder ${PROJECT_SOURCE_DIR}/src/${layer})
  if(layer MATCHES "^tools/")
    set(folder ${PROJECT_SOURCE_DIR}/${layer})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(layer STREQUAL "platform")
    if(EMSCRIPTEN)
      file(GLOB port_sources CONFIGURE_DEPENDS ${folder}/web/*.cpp)
    else()
      file(GLOB port_sources CONFIGURE_DEPENDS ${folder}/sdl/*.cpp)
    endif()
    list(APPEND sources ${port_sources})
  endif()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(links "")
  foreach(dep IN LISTS RINGMOTE_LAYER_DEPS_${layer})
    ringmote_layer_target(${dep} dep_target)
    list(APPEND links ${dep_target})
  endforeach()
  set(includes ${PROJECT_SOURCE_DIR}/src)
  if(layer MATCHES "^tools/")
    list(APPEND includes ${PROJECT_SOURCE_DIR}/tools)
  endif()
  # A folder with a program's main.cpp only is a library of no code of its own.
  set(scope PUBLIC)
  if(sources)
    add_library(${target} STATIC ${sources})
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${includes})
  target_link_libraries(${target} ${scope} ${links})
endfunction()

# Every layer of the map that this target builds, tools included when asked.
function(ringmote_add_layers map with_tools)
  ringmote_read_layers(${map})
  foreach(layer IN LISTS RINGMOTE_LAYERS)
    ringmote_layer_wanted(${layer} wanted)
    if(NOT wanted OR (layer MATCHES "^tools/" AND NOT with_tools))
      continue()
    endif()
    ringmote_add_layer(${layer})
  endforeach()
endfunction()
