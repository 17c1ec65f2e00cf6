# The libraries app/web/build-deps built for the browser, found in PLAYROOM_WEB_PREFIX, under the
# target names the native build gets from pkg-config and the libraries' CMake packages.
set(PLAYROOM_WEB_PREFIX "" CACHE PATH "Prefix of the libraries built with Emscripten")
if(NOT IS_DIRECTORY "${PLAYROOM_WEB_PREFIX}/lib")
  message(FATAL_ERROR "PLAYROOM_WEB_PREFIX (${PLAYROOM_WEB_PREFIX}) holds no libraries: build with scripts/web")
endif()

function(playroom_web_library target)
  list(TRANSFORM ARGN REPLACE "(.+)" "${PLAYROOM_WEB_PREFIX}/lib/lib\\1.a")
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${PLAYROOM_WEB_PREFIX}/include;${PLAYROOM_WEB_PREFIX}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

playroom_web_library(SDL2::SDL2 SDL2)
playroom_web_library(PkgConfig::SDL2_IMAGE SDL2_image png16 z)
playroom_web_library(PkgConfig::SDL2_TTF SDL2_ttf harfbuzz freetype)
playroom_web_library(PkgConfig::SDL2_MIXER SDL2_mixer)
playroom_web_library(PkgConfig::MPG123 mpg123)
playroom_web_library(box2d::box2d box2d)

# The code catches exceptions (file and number errors); Emscripten turns them off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
