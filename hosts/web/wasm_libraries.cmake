# The wasm builds of SDL2, SDL2_image, SDL2_mixer, pugixml and zlib that tools/setup-web.sh makes, as the
# same targets the desktop build gets from pkg-config and CMake packages. The archives are linked by
# path: emcc would take -lSDL2 and friends for its own ports and try to download them.
set(BELLADORA_WASM_DIR "${CMAKE_SOURCE_DIR}/build/wasm" CACHE PATH "wasm libraries made by tools/setup-web.sh")
set(wasm "${BELLADORA_WASM_DIR}/prefix")
foreach(lib SDL2 SDL2_image SDL2_mixer pugixml z)
  if(NOT EXISTS "${wasm}/lib/lib${lib}.a")
    message(FATAL_ERROR "${wasm}/lib/lib${lib}.a is missing: run bash tools/setup-web.sh first")
  endif()
endforeach()

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE "${wasm}/include/SDL2")
target_link_libraries(PkgConfig::SDL2 INTERFACE
  "${wasm}/lib/libSDL2_image.a" "${wasm}/lib/libSDL2_mixer.a" "${wasm}/lib/libSDL2.a")

add_library(pugixml::pugixml INTERFACE IMPORTED)
target_include_directories(pugixml::pugixml INTERFACE "${wasm}/include")
target_link_libraries(pugixml::pugixml INTERFACE "${wasm}/lib/libpugixml.a")

add_library(ZLIB::ZLIB INTERFACE IMPORTED)
target_include_directories(ZLIB::ZLIB INTERFACE "${wasm}/include")
target_link_libraries(ZLIB::ZLIB INTERFACE "${wasm}/lib/libz.a")

# nlohmann-json is header-only: Debian's headers, copied so the rest of /usr/include stays out of reach.
set(json_include "${CMAKE_BINARY_DIR}/json-include")
file(COPY /usr/include/nlohmann DESTINATION "${json_include}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${json_include}")

# What the wasm costs to download (docs/performance.md, hosts/web/wasm-sizes.sh): -O2 is smaller than
# -O3; -Oz is smaller still but optimises for size over the frames' speed. Without catching, a thrown exception
# stops the game as an uncaught one does: the only catch, the configuration reader's, never runs in the
# browser, whose configuration is the built-in one.
set(BELLADORA_WEB_OPT "-O2" CACHE STRING "optimisation level of the browser build")
option(BELLADORA_WEB_EXCEPTIONS "catch C++ exceptions in the browser build (larger wasm)" OFF)
foreach(config RELEASE RELWITHDEBINFO MINSIZEREL)
  string(REGEX REPLACE "-O[0-9sz]" "${BELLADORA_WEB_OPT}" CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
  string(REGEX REPLACE "-O[0-9sz]" "${BELLADORA_WEB_OPT}" CMAKE_C_FLAGS_${config} "${CMAKE_C_FLAGS_${config}}")
endforeach()
if(BELLADORA_WEB_EXCEPTIONS)
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
endif()
