# The game in a web page: the same layers compiled by Emscripten into ringmote.js and
# ringmote.wasm, beside the page (web/: index.html, page.js, page.css, the manifest, the
# service worker and the icons), in RINGMOTE_WEB_SITE
# (default build-web/): static files that any web server can serve.
# Configure with `cmake --preset web` (scripts/build-web.sh does).
set(RINGMOTE_WEB_SITE ${PROJECT_SOURCE_DIR}/build-web CACHE PATH "Where the page and the program go")

add_executable(ringmote src/page/main.cpp)
target_link_libraries(ringmote PRIVATE ringmote_page)
# The page tells the server of rooms which version it runs.
target_link_libraries(ringmote_page PRIVATE ringmote_version)
set_target_properties(ringmote PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${RINGMOTE_WEB_SITE})
set(exported
  _ringmote_play _ringmote_watch _ringmote_test _ringmote_stop _ringmote_trace _ringmote_run_trace _ringmote_recording _ringmote_error
  _ringmote_panel _ringmote_frame_times _ringmote_key _ringmote_close_request _ringmote_run_frame
  _ringmote_online _ringmote_online_status
  _ringmote_computer _ringmote_attract _ringmote_pause _ringmote_caption _ringmote_show
  _ringmote_start_sound _ringmote_mute
  _malloc _free)
list(JOIN exported "," exported)
target_link_options(ringmote PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=${exported}
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,stringToUTF8,lengthBytesUTF8
  # The page's link to a server of rooms.
  -lwebsocket.js)

# The page itself, copied beside the program.
foreach(file index.html page.js page.css storage.js title.js manifest.webmanifest service-worker.js icon-192.png icon-512.png icon.svg)
  configure_file(${PROJECT_SOURCE_DIR}/web/${file} ${RINGMOTE_WEB_SITE}/${file} COPYONLY)
endforeach()
