# The fonts the pages draw captions beyond WinAnsi with (captiontext/fontfolders.h),
# and Liberation Sans, which draws the frames' WinAnsi captions in Helvetica's
# widths (compositor/captionfonts.h), copied from Debian's font packages into
# the "fonts" folder beside the programs, with each package's copyright and licence text. The release
# package takes this folder as it is.
set(PICTAVIA_FONTS_DIR ${CMAKE_BINARY_DIR}/bin/fonts)
set(caption_font_sources
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf
  /usr/share/fonts/truetype/nanum/NanumGothic.ttf
  /usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf
  /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf)
# Each font's licence as the package states it: Debian's copyright file.
set(caption_font_licences
  /usr/share/doc/fonts-dejavu-core/copyright:DejaVuSans-copyright.txt
  /usr/share/doc/fonts-droid-fallback/copyright:DroidSansFallbackFull-copyright.txt
  /usr/share/doc/fonts-nanum/copyright:NanumGothic-copyright.txt
  /usr/share/doc/fonts-symbola/copyright:Symbola-copyright.txt
  /usr/share/doc/fonts-liberation2/copyright:LiberationSans-copyright.txt)

set(caption_font_outputs)
foreach(font ${caption_font_sources})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: run tools/install-deps.sh")
  endif()
  get_filename_component(name ${font} NAME)
  add_custom_command(OUTPUT ${PICTAVIA_FONTS_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${font} ${PICTAVIA_FONTS_DIR}/${name}
    DEPENDS ${font} VERBATIM)
  list(APPEND caption_font_outputs ${PICTAVIA_FONTS_DIR}/${name})
endforeach()
foreach(pair ${caption_font_licences})
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 name)
  add_custom_command(OUTPUT ${PICTAVIA_FONTS_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${PICTAVIA_FONTS_DIR}/${name}
    DEPENDS ${source} VERBATIM)
  list(APPEND caption_font_outputs ${PICTAVIA_FONTS_DIR}/${name})
endforeach()
add_custom_target(caption_fonts ALL DEPENDS ${caption_font_outputs})
