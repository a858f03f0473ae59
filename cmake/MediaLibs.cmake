# The video export's libraries: openh264 and FFmpeg's libavformat, libavcodec,
# libswresample and libavutil, built from Debian's source packages by
# tools/build-media-libs.sh (a no-op once its stamps are current), so that the
# native and the Windows build encode with the same versions. Natively they are
# static and shared by both native presets (one build on a fresh machine);
# for Windows they are DLLs, copied beside the programs and shipped with their
# licences.

if(WIN32)
  set(media_target windows)
  set(media_default_dir ${CMAKE_BINARY_DIR}/media)
else()
  set(media_target native)
  set(media_default_dir ${PROJECT_SOURCE_DIR}/build/media-native)
endif()
set(PICTAVIA_MEDIA_DIR ${media_default_dir} CACHE PATH "Where tools/build-media-libs.sh builds")
message(STATUS "Media libraries in ${PICTAVIA_MEDIA_DIR}")
execute_process(
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/build-media-libs.sh ${PICTAVIA_MEDIA_DIR} ${media_target}
  RESULT_VARIABLE media_result)
if(NOT media_result EQUAL 0)
  message(FATAL_ERROR "Building the media libraries failed (tools/build-media-libs.sh)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/tools/build-media-libs.sh
             ${PROJECT_SOURCE_DIR}/tools/debian-source-lib.sh)

set(PICTAVIA_MEDIA_PREFIX ${PICTAVIA_MEDIA_DIR}/prefix)
set(media_prefix ${PICTAVIA_MEDIA_PREFIX})

# pictavia_media_lib(TARGET NAME DLL-GLOB DEPENDENCIES...)
function(pictavia_media_lib target name dll)
  if(WIN32)
    file(GLOB found ${media_prefix}/bin/${dll})
    add_library(${target} SHARED IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES
      IMPORTED_LOCATION ${found}
      IMPORTED_IMPLIB ${media_prefix}/lib/lib${name}.dll.a)
  else()
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${media_prefix}/lib/lib${name}.a)
  endif()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${media_prefix}/include
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

if(WIN32)
  pictavia_media_lib(Media::openh264 openh264 libopenh264*.dll)
  set(media_system_libs bcrypt)
else()
  find_package(Threads REQUIRED)
  pictavia_media_lib(Media::openh264 openh264 "" stdc++ Threads::Threads m)
  set(media_system_libs Threads::Threads m)
endif()
pictavia_media_lib(Media::avutil avutil avutil-*.dll ${media_system_libs})
pictavia_media_lib(Media::swresample swresample swresample-*.dll Media::avutil)
if(WIN32)
  # avcodec's DLL loads openh264's itself; programs never link openh264's
  # import library, which also exports the mingw runtime it carries.
  pictavia_media_lib(Media::avcodec avcodec avcodec-*.dll Media::swresample Media::avutil)
else()
  pictavia_media_lib(Media::avcodec avcodec avcodec-*.dll Media::swresample Media::avutil
                     Media::openh264)
endif()
pictavia_media_lib(Media::avformat avformat avformat-*.dll Media::avcodec Media::avutil)

if(WIN32)
  # The DLLs beside the programs and tests that load them; avutil's also
  # needs mingw-w64's thread library (Debian's mingw-w64-x86-64-dev).
  file(GLOB media_dlls ${media_prefix}/bin/*.dll)
  list(APPEND media_dlls /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll)
  file(COPY ${media_dlls} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  set(PICTAVIA_MEDIA_DLLS ${media_dlls} CACHE INTERNAL "")
  # Their licences as the package names them (FILE=NAME).
  set(PICTAVIA_MEDIA_LICENCES
      ${media_prefix}/share/licenses/ffmpeg/COPYING.LGPLv2.1=FFmpeg-LGPL-2.1.txt
      ${media_prefix}/share/licenses/ffmpeg/LICENSE.md=FFmpeg-LICENSE.txt
      ${media_prefix}/share/licenses/openh264/LICENSE=openh264-LICENSE.txt
      /usr/share/doc/mingw-w64-x86-64-dev/copyright=winpthread-copyright.txt
      CACHE INTERNAL "")
endif()
