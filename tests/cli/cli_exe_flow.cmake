# pictavia-cli.exe under Wine as a script uses it; the PDF it writes is then
# checked natively by qpdf. Variables: EMULATOR, CLI, DEMO, WORK.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
include(${CMAKE_CURRENT_LIST_DIR}/cli_exe_common.cmake)

expect_exit(0 new "${WORK}/show.pdi" --filename-captions --cross-fade
            "${DEMO}/sunset.jpg" "${DEMO}/night.tga" "${DEMO}/checker.bmp")
expect_exit(0 caption "${WORK}/show.pdi" 2 "Stars & <moon>")
expect_exit(1 info "${WORK}/missing.pdi")
if(NOT last_err MATCHES "missing.pdi: Can not open the file")
  message(FATAL_ERROR "the error does not name the file: ${last_err}")
endif()
expect_exit(0 export "${WORK}/show.pdi" "${WORK}/show.pdf")

execute_process(COMMAND qpdf --check "${WORK}/show.pdf" RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "qpdf --check rejects the PDF written under Wine:\n${out}")
endif()
foreach(object 20 21 22)
  execute_process(COMMAND qpdf --show-object=${object} "${WORK}/show.pdf" OUTPUT_VARIABLE dict)
  if(NOT dict MATCHES "/Filter /DCTDecode")
    message(FATAL_ERROR "object ${object} is not a JPEG image: ${dict}")
  endif()
endforeach()
