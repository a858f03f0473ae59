# The codecs of the Windows build: Debian's source packages of libjpeg-turbo,
# libpng, giflib and libtiff (and HarfBuzz, FriBidi and FreeType for the captions), fetched and cross-built into the build tree by
# tools/build-windows-codecs.sh (a no-op once its stamp is current), and zlib
# from libz-mingw-w64-dev. All static, so Bildkit.dll needs no DLL beside it.

set(PICTAVIA_CODECS_DIR ${CMAKE_BINARY_DIR}/codecs)
message(STATUS "Windows codecs in ${PICTAVIA_CODECS_DIR}")
execute_process(
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/build-windows-codecs.sh ${PICTAVIA_CODECS_DIR}
  RESULT_VARIABLE codecs_result)
if(NOT codecs_result EQUAL 0)
  message(FATAL_ERROR "Building the Windows codecs failed (tools/build-windows-codecs.sh)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/tools/build-windows-codecs.sh)

set(codecs_prefix ${PICTAVIA_CODECS_DIR}/prefix)
function(pictavia_codec target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${file}
    INTERFACE_INCLUDE_DIRECTORIES ${codecs_prefix}/include
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
pictavia_codec(ZLIB::ZLIB /usr/x86_64-w64-mingw32/lib/libz.a)
set_target_properties(ZLIB::ZLIB PROPERTIES INTERFACE_INCLUDE_DIRECTORIES /usr/x86_64-w64-mingw32/include)
pictavia_codec(JPEG::JPEG ${codecs_prefix}/lib/libjpeg.a)
pictavia_codec(PNG::PNG ${codecs_prefix}/lib/libpng16.a ZLIB::ZLIB)
pictavia_codec(GIF::GIF ${codecs_prefix}/lib/libgif.a)
pictavia_codec(TIFF::TIFF ${codecs_prefix}/lib/libtiff.a JPEG::JPEG ZLIB::ZLIB)
pictavia_codec(HarfBuzz::HarfBuzz ${codecs_prefix}/lib/libharfbuzz.a)
set_target_properties(HarfBuzz::HarfBuzz PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${codecs_prefix}/include/harfbuzz)
pictavia_codec(FriBidi::FriBidi ${codecs_prefix}/lib/libfribidi.a)
set_target_properties(FriBidi::FriBidi PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${codecs_prefix}/include/fribidi
  INTERFACE_COMPILE_DEFINITIONS FRIBIDI_STATIC)
pictavia_codec(Freetype::Freetype ${codecs_prefix}/lib/libfreetype.a ZLIB::ZLIB)
set_target_properties(Freetype::Freetype PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${codecs_prefix}/include/freetype2)
