# The browser build (preset web): the libraries that scripts/setup web built for WebAssembly into
# build/web-deps/prefix, and the header-only ones linked in there as Debian ships them.
set(PH_WEB_PREFIX "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "The WebAssembly libraries")
if(NOT EXISTS "${PH_WEB_PREFIX}/lib/libimgui.a" OR NOT EXISTS "${PH_WEB_PREFIX}/lib/cmake/SDL2")
  message(FATAL_ERROR "the WebAssembly libraries are missing in ${PH_WEB_PREFIX}: run scripts/setup web")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${PH_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${PH_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(SDL2_DIR "${PH_WEB_PREFIX}/lib/cmake/SDL2")

# Errors are exceptions across the code; the browser build must catch them, not abort.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
include_directories(SYSTEM "${CMAKE_CURRENT_LIST_DIR}/web/include")
add_compile_options(-Wno-deprecated-experimental-coroutine)

set(headers "${PH_WEB_PREFIX}/include/headers")
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm INTERFACE "${headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${headers}")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE "${headers}")
# spdlog without its compiled library, on fmt in header mode.
add_library(spdlog::spdlog INTERFACE IMPORTED)
target_include_directories(spdlog::spdlog INTERFACE "${headers}")
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt INTERFACE "${headers}")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
