# The browser build: the game as belladora.js + belladora.wasm with the asset pack preloaded
# (belladora.data), and the page around it, all in one folder any static web server can serve.
set(BELLADORA_SITE_DIR "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "where the page and the game go")

# The asset pack is drawn by the native generator, built in a native tree of its own.
set(native "${CMAKE_BINARY_DIR}/native")
if(NOT EXISTS "${native}/CMakeCache.txt")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=EM_CACHE --unset=EM_FROZEN_CACHE
            ${CMAKE_COMMAND} -S "${CMAKE_SOURCE_DIR}" -B "${native}" -DCMAKE_BUILD_TYPE=Release
            -DBELLADORA_TESTS=OFF -DBELLADORA_BENCH=OFF
    RESULT_VARIABLE native_status OUTPUT_QUIET)
  if(NOT native_status EQUAL 0)
    message(FATAL_ERROR "configuring the native asset generator in ${native} failed")
  endif()
endif()
set(web_assets "${CMAKE_BINARY_DIR}/assets")
add_custom_command(
  OUTPUT "${web_assets}/.stamp"
  COMMAND ${CMAKE_COMMAND} --build "${native}" --target belladora-assetgen
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${web_assets}"
  COMMAND "${native}/belladora-assetgen" "${web_assets}"
  COMMAND ${CMAKE_COMMAND} -E touch "${web_assets}/.stamp"
  DEPENDS ${ASSETGEN_SRC} "${CMAKE_SOURCE_DIR}/assets/manifest"
  COMMENT "Generating the asset pack with the native generator")
add_custom_target(assets ALL DEPENDS "${web_assets}/.stamp")

# SDL's audio needs these two; in a file, because the shell would take "$name" for a variable.
set(library_funcs "${CMAKE_BINARY_DIR}/library-funcs.json")
file(WRITE "${library_funcs}" "[\"$autoResumeAudioContext\",\"$dynCall\"]")
# The ad stand-ins are drawn as the desktop player draws them (host/sdl).
belladora_sources(WEB_SRC "hosts/web/*.cpp")
add_executable(belladora-web ${WEB_SRC})
add_dependencies(belladora-web assets)
target_link_libraries(belladora-web PRIVATE belladora_host_sdl)
set_target_properties(belladora-web PROPERTIES
  OUTPUT_NAME belladora SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${BELLADORA_SITE_DIR}"
  LINK_DEPENDS "${web_assets}/.stamp")
target_link_options(belladora-web PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sUSE_SDL=0 -sMAX_WEBGL_VERSION=1 -sMIN_WEBGL_VERSION=1
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${library_funcs}"
  "SHELL:-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"addRunDependency\",\"removeRunDependency\"]"
  -sEXPORTED_FUNCTIONS=_main,_belladora_background,_belladora_foreground,_belladora_key,_belladora_touch,_belladora_screenshot,_belladora_picture_box,_belladora_restart
  -sENVIRONMENT=web -sFILESYSTEM=1 -sEXIT_RUNTIME=0
  "SHELL:--preload-file ${web_assets}@/assets" "SHELL:--exclude-file ${web_assets}/.stamp")

# The page, the web app manifest, the icon and the service worker; the worker's cache is named after the
# build, so a new build replaces the old files on the next visit.
set(page_files index.html page.js screen.js page.css manifest.webmanifest icon.svg)
set(page_outputs)
foreach(f IN LISTS page_files)
  add_custom_command(
    OUTPUT "${BELLADORA_SITE_DIR}/${f}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/hosts/web/page/${f}" "${BELLADORA_SITE_DIR}/${f}"
    DEPENDS "${CMAKE_SOURCE_DIR}/hosts/web/page/${f}")
  list(APPEND page_outputs "${BELLADORA_SITE_DIR}/${f}")
endforeach()
add_custom_command(
  OUTPUT "${BELLADORA_SITE_DIR}/sw.js"
  COMMAND ${CMAKE_COMMAND} -DSITE=${BELLADORA_SITE_DIR} -DTEMPLATE=${CMAKE_SOURCE_DIR}/hosts/web/page/sw.js
          -P "${CMAKE_SOURCE_DIR}/hosts/web/service_worker.cmake"
  DEPENDS belladora-web ${page_outputs} "${CMAKE_SOURCE_DIR}/hosts/web/page/sw.js"
          "${CMAKE_SOURCE_DIR}/hosts/web/service_worker.cmake")
add_custom_target(page ALL DEPENDS "${BELLADORA_SITE_DIR}/sw.js" ${page_outputs})

# The native simulator the browser tests compare the page with.
add_custom_target(native-sim
  COMMAND ${CMAKE_COMMAND} --build "${native}" --target belladora-sim
  COMMENT "Building the native simulator for the browser tests")
