# pictavia-cli.exe under Wine editing a project in place: add, remove and
# move give the bytes that `new` gives for the same show; unreadable pictures
# are refused and leave the project as it was; twenty captions written at
# once are all kept. Variables: EMULATOR, CLI, DEMO, WORK.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
include(${CMAKE_CURRENT_LIST_DIR}/cli_exe_common.cmake)

set(settings --cross-fade --stop 1500 --font-size 12 --no-show-pdf)
foreach(picture sunset.jpg night.tga checker.bmp meadow.gif harbour.png)
  file(COPY "${DEMO}/${picture}" DESTINATION "${WORK}")
endforeach()

# expected.pdi: made by new, each picture captioned with its file name and
# the sunset with a caption of its own.
function(made_by_new)
  file(REMOVE "${WORK}/expected.pdi")
  expect_exit(0 new expected.pdi ${settings} --filename-captions ${ARGN})
  list(FIND ARGN sunset.jpg at)
  if(at GREATER_EQUAL 0)
    math(EXPR n "${at} + 1")
    expect_exit(0 caption expected.pdi ${n} "Sunset, \"the last\"")
  endif()
endfunction()

made_by_new(sunset.jpg night.tga checker.bmp)
file(RENAME "${WORK}/expected.pdi" "${WORK}/edited.pdi")
expect_exit(0 add edited.pdi --filename-captions meadow.gif harbour.png --at 2)
made_by_new(sunset.jpg meadow.gif harbour.png night.tga checker.bmp)
expect_same_file(edited.pdi expected.pdi "add --at")
expect_exit(0 remove edited.pdi 2 4)
made_by_new(sunset.jpg harbour.png checker.bmp)
expect_same_file(edited.pdi expected.pdi "remove")
expect_exit(0 move edited.pdi 1 3)
made_by_new(harbour.png checker.bmp sunset.jpg)
expect_same_file(edited.pdi expected.pdi "move")

# Paths are stored absolute and without "." and ".." parts.
file(MAKE_DIRECTORY "${WORK}/sub")
expect_exit(0 new dotted.pdi sub/../sunset.jpg ./night.tga)
expect_exit(0 new plain.pdi "${WORK}/sunset.jpg" "${WORK}/night.tga")
expect_same_file(dotted.pdi plain.pdi "normalised paths")

# Pictures from a list file (CR LF lines) and from standard input.
file(WRITE "${WORK}/list.txt" "sub/../night.tga\r\n\r\n")
execute_process(COMMAND "${EMULATOR}" "${CLI}" add dotted.pdi --from-list - --from-list list.txt
                WORKING_DIRECTORY "${WORK}" INPUT_FILE "${WORK}/list.txt" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "add --from-list: exit ${status}")
endif()
expect_exit(0 new plain.pdi sunset.jpg night.tga night.tga night.tga)
expect_same_file(dotted.pdi plain.pdi "pictures from lists")

# Each kind of unreadable picture is refused with its reason; the project is unchanged.
file(MAKE_DIRECTORY "${WORK}/folder.jpg")
file(WRITE "${WORK}/empty.png" "")
file(WRITE "${WORK}/notes.txt" "just some text\n")
execute_process(COMMAND head -c 2000 "${WORK}/sunset.jpg" OUTPUT_FILE "${WORK}/short.jpg")
execute_process(COMMAND printf "RIFF\\032\\0\\0\\0WEBPVP8L\\r\\0\\0\\0/\\0\\0\\0" OUTPUT_FILE "${WORK}/pixel.webp")
file(COPY_FILE "${WORK}/edited.pdi" "${WORK}/before.pdi")
set(refused gone.jpg folder.jpg empty.png notes.txt short.jpg pixel.webp)
set(reasons "no such file" "is a folder" "is empty" "is not a picture"
            "is damaged or cut short (JPEG)" "is in a picture format that cannot be read")
set(expected_err "")
foreach(picture reason IN ZIP_LISTS refused reasons)
  string(APPEND expected_err "pictavia-cli: ${picture}: ${reason}\n")
endforeach()
expect_exit(1 add edited.pdi sunset.jpg ${refused})
if(NOT last_err STREQUAL expected_err)
  message(FATAL_ERROR "add: expected one line per refused picture:\n${expected_err}got:\n${last_err}")
endif()
expect_same_file(edited.pdi before.pdi "add of unreadable pictures")
expect_exit(1 new edited.pdi ${refused} night.tga)
expect_same_file(edited.pdi before.pdi "new with unreadable pictures")

# Twenty captions at once: every one is kept.
set(commands)
foreach(n RANGE 1 20)
  list(APPEND commands COMMAND "${EMULATOR}" "${CLI}" caption crowd.pdi ${n} "caption ${n}")
  list(APPEND pictures sunset.jpg)
endforeach()
expect_exit(0 new crowd.pdi ${pictures})
execute_process(${commands} WORKING_DIRECTORY "${WORK}" RESULTS_VARIABLE statuses
                ERROR_VARIABLE err)
foreach(status ${statuses})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "a parallel caption failed (exits ${statuses}): ${err}")
  endif()
endforeach()
expect_exit(0 info crowd.pdi --json)
foreach(n RANGE 1 20)
  math(EXPR i "${n} - 1")
  string(JSON caption GET "${last_out}" pictures ${i} caption)
  if(NOT caption STREQUAL "caption ${n}")
    message(FATAL_ERROR "picture ${n} lost its caption in the crowd: '${caption}'")
  endif()
endforeach()
if(EXISTS "${WORK}/crowd.pdi.lock")
  message(FATAL_ERROR "the lock file was left behind")
endif()
