# pictavia-cli.exe under Wine and the files it must keep: captions in the
# ANSI code page reach the SVG as the same characters, exports side by side
# write what each writes alone, a write-protected project opens but is not
# replaced, and a failed export keeps the previous PDF.
# Variables: EMULATOR, CLI, DEMO, WORK.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
include(${CMAKE_CURRENT_LIST_DIR}/cli_exe_common.cmake)

set(pictures sunset.jpg night.tga checker.bmp harbour.png meadow.gif stripes.tif blocks.pcx hexagons.bmp)
foreach(picture ${pictures})
  file(COPY "${DEMO}/${picture}" DESTINATION "${WORK}")
endforeach()

# A caption typed as "Café – 5 €" is stored in the ANSI code page (Windows-1252
# here); the SVG keeps é and writes – and € as references, and xmllint reads
# the same caption back.
expect_exit(0 new text.pdi sunset.jpg)
expect_exit(0 caption text.pdi 1 "Café – 5 €")
file(READ "${WORK}/text.pdi" project HEX)
if(NOT project MATCHES "436166e9209620352080")
  message(FATAL_ERROR "the caption is not stored as Windows-1252 text: ${project}")
endif()
expect_exit(0 export text.pdi text.pdf)
execute_process(COMMAND qpdf --show-object=16 --filtered-stream-data "${WORK}/text.pdf"
                OUTPUT_FILE "${WORK}/text.svg")
file(READ "${WORK}/text.svg" svg HEX)
string(HEX "Caf" caf)
string(HEX " &#8211; 5 &#8364;" references)
if(NOT svg MATCHES "${caf}e9${references}")
  message(FATAL_ERROR "the SVG does not hold the caption as ISO-8859-1 bytes and references")
endif()
execute_process(COMMAND xmllint --xpath "string(//*[local-name()='text'])" "${WORK}/text.svg"
                RESULT_VARIABLE status OUTPUT_VARIABLE text)
if(NOT status EQUAL 0 OR NOT text MATCHES "\nCafé – 5 €\n")
  message(FATAL_ERROR "xmllint reads another caption (${status}): ${text}")
endif()

# Four exports side by side, sharing Wine's temporary folder, each write the
# bytes they write alone.
set(commands)
foreach(i 1 2 3 4)
  set(show ${pictures})
  foreach(turn RANGE 1 ${i})
    list(POP_FRONT show first)
    list(APPEND show ${first})
  endforeach()
  expect_exit(0 new show${i}.pdi ${show})
  expect_exit(0 export show${i}.pdi alone${i}.pdf)
  list(APPEND commands COMMAND "${EMULATOR}" "${CLI}" export show${i}.pdi together${i}.pdf)
endforeach()
execute_process(${commands} WORKING_DIRECTORY "${WORK}" RESULTS_VARIABLE statuses)
if(NOT statuses STREQUAL "0;0;0;0")
  message(FATAL_ERROR "exports side by side: exit codes ${statuses}")
endif()
foreach(i 1 2 3 4)
  expect_same_file(alone${i}.pdf together${i}.pdf "export ${i} side by side")
endforeach()

# A write-protected project (read-only attribute under Wine) opens for info
# and export; a change is refused with the usual message and no byte changes.
file(COPY_FILE "${WORK}/show1.pdi" "${WORK}/locked-before.pdi")
file(RENAME "${WORK}/show1.pdi" "${WORK}/locked.pdi")
file(CHMOD "${WORK}/locked.pdi" PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
expect_exit(0 info locked.pdi)
expect_exit(0 export locked.pdi locked.pdf)
expect_same_file(alone1.pdf locked.pdf "export of the write-protected project")
expect_exit(1 caption locked.pdi 1 "changed")
if(NOT last_err MATCHES "Can not create the file")
  message(FATAL_ERROR "refused save: ${last_err}")
endif()
expect_same_file(locked.pdi locked-before.pdi "the write-protected project")

# The disk fills while writing (a file size limit fails writes as a full
# disk does): exit 1, the previous PDF stays byte for byte, nothing else is left.
file(MAKE_DIRECTORY "${WORK}/out")
file(COPY_FILE "${WORK}/text.pdf" "${WORK}/out/keep.pdf")
# A run just before keeps the Wine server up, so that the server is not the
# one started under the limit (it would fail its own writes and drop its clients).
expect_exit(0 --help)
execute_process(COMMAND bash -c "trap '' XFSZ; ulimit -f 8; exec \"$@\"" limit
                        "${EMULATOR}" "${CLI}" export show2.pdi out/keep.pdf
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT err MATCHES "keep.pdf")
  message(FATAL_ERROR "export on a full disk: exit ${status}\n${err}")
endif()
expect_same_file(text.pdf out/keep.pdf "the previous PDF after a failed export")
file(GLOB left RELATIVE "${WORK}/out" "${WORK}/out/*")
if(NOT left STREQUAL "keep.pdf")
  message(FATAL_ERROR "a failed export left: ${left}")
endif()

# Names that lead to devices are refused at once (a hang ends at the timeout
# and fails): a serial port or AUX as the project, NUL as a picture. An export
# to NUL.pdf receives the finished file as any device does and ends.
function(expect_exit_soon expected)
  execute_process(COMMAND "${EMULATOR}" "${CLI}" ${ARGN} WORKING_DIRECTORY "${WORK}" TIMEOUT 60
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL "${expected}")
    message(FATAL_ERROR "pictavia-cli ${ARGN}: ${status}, expected exit ${expected}\n${out}${err}")
  endif()
  set(last_err "${err}" PARENT_SCOPE)
endfunction()
foreach(project com1.pdi AUX)
  expect_exit_soon(1 new ${project} sunset.jpg)
  if(NOT last_err MATCHES "${project}: is a device or a pipe")
    message(FATAL_ERROR "new ${project}: ${last_err}")
  endif()
endforeach()
expect_exit_soon(1 info com1.pdi)
expect_exit_soon(1 add show2.pdi NUL.jpg)
if(NOT last_err MATCHES "NUL.jpg: is a device or a pipe")
  message(FATAL_ERROR "add NUL.jpg: ${last_err}")
endif()
foreach(strict "" --strict)
  expect_exit_soon(0 export show2.pdi NUL.pdf ${strict})
endforeach()
file(GLOB writing "${WORK}/NUL*")
if(writing)
  message(FATAL_ERROR "the export to NUL.pdf left: ${writing}")
endif()

# A list written by `dir /b > list.txt` is in the ANSI code page (Windows-1252
# here): its names are read as such, not as broken UTF-8.
file(COPY_FILE "${WORK}/sunset.jpg" "${WORK}/Café.jpg")
execute_process(COMMAND printf "Caf\\351.jpg\\r\\nnight.tga\\r\\n" OUTPUT_FILE "${WORK}/list.txt")
expect_exit(0 new listed.pdi --from-list list.txt)
expect_exit(0 info listed.pdi)
if(NOT last_out MATCHES "Café.jpg" OR NOT last_out MATCHES "night.tga")
  message(FATAL_ERROR "the ANSI list was read as other names:\n${last_out}")
endif()
