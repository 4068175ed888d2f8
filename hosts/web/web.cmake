# The browser build: the game as belladora.js + belladora.wasm, the asset pack split into one pack per
# screen (belladora-<screen>.data, see packs.txt), and the page around it, all in one folder any static
# web server can serve, with compressed copies of its files beside them.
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
  OUTPUT_NAME belladora SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${BELLADORA_SITE_DIR}")
target_link_options(belladora-web PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sUSE_SDL=0 -sMAX_WEBGL_VERSION=1 -sMIN_WEBGL_VERSION=1
  # Turning on every WebGL extension took a third of the renderer's start; SDL asks for what it uses.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${library_funcs}"
  "SHELL:-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"addRunDependency\",\"removeRunDependency\"]"
  -sEXPORTED_FUNCTIONS=_main,_belladora_background,_belladora_foreground,_belladora_key,_belladora_touch,_belladora_screenshot,_belladora_picture_box,_belladora_restart,_belladora_sound,_belladora_prepare_screen
  -sENVIRONMENT=web -sFILESYSTEM=1 -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0)

# The wasm functions' names in the build, for a CPU profile of the page (hosts/web/startup-tasks.js).
option(BELLADORA_WEB_PROFILING "keep the wasm functions' names" OFF)
if(BELLADORA_WEB_PROFILING)
  target_link_options(belladora-web PRIVATE --profiling-funcs)
endif()

# The page, the manifest, the icons, the packs, the loader and the service worker (its cache named after
# the build, so a new build replaces the old files on the next visit), then the compressed copies.
set(page_dir "${CMAKE_SOURCE_DIR}/hosts/web/page")
set(page_sources index.html page.js screen.js page.css manifest.webmanifest icon.svg loader.js sw.js)
list(TRANSFORM page_sources PREPEND "${page_dir}/")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT "${BELLADORA_SITE_DIR}/sw.js" "${BELLADORA_SITE_DIR}/loader.js"
  COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/hosts/web/site.py" --site "${BELLADORA_SITE_DIR}"
          --assets "${web_assets}" --page "${page_dir}" --packs "${CMAKE_SOURCE_DIR}/hosts/web/packs.txt"
  DEPENDS belladora-web "${web_assets}/.stamp" ${page_sources} "${CMAKE_SOURCE_DIR}/hosts/web/site.py"
          "${CMAKE_SOURCE_DIR}/hosts/web/packs.txt"
  COMMENT "Packing the assets per screen, drawing the icons, compressing the page's files")
add_custom_target(page ALL DEPENDS "${BELLADORA_SITE_DIR}/sw.js")

# The native simulator the browser tests compare the page with.
add_custom_target(native-sim
  COMMAND ${CMAKE_COMMAND} --build "${native}" --target belladora-sim
  COMMENT "Building the native simulator for the browser tests")
