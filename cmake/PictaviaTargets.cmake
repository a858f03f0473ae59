# Common settings for our own targets; third-party code (GoogleTest) stays out of them.

add_library(pictavia_options INTERFACE)
if(MSVC)
  target_compile_options(pictavia_options INTERFACE /W4 /WX)
else()
  target_compile_options(pictavia_options INTERFACE -Wall -Wextra -Wpedantic -Werror
                                                    -Wno-missing-field-initializers)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 at -O3 reports overlaps inside libstdc++'s own std::string code
  # (false positives, fixed in GCC 13); silence them there.
  target_compile_options(pictavia_options INTERFACE -Wno-restrict -Wno-stringop-overflow)
endif()
# The portable core also refuses silent conversions and shadowed names.
add_library(pictavia_core_options INTERFACE)
if(NOT MSVC)
  target_compile_options(pictavia_core_options INTERFACE -Wconversion -Wsign-conversion -Wshadow)
endif()

if(WIN32)
  # ANSI code-page Win32 calls, as the file formats carry single-byte paths.
  target_compile_definitions(pictavia_options INTERFACE WIN32_LEAN_AND_MEAN NOMINMAX
                                                        _WIN32_WINNT=0x0601 WINVER=0x0601)
endif()
if(PICTAVIA_SANITIZE AND NOT WIN32)
  target_compile_options(pictavia_options INTERFACE -fsanitize=address,undefined
                                                    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(pictavia_options INTERFACE -fsanitize=address,undefined)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/PictaviaTestLabels.cmake)

# pictavia_test(NAME SOURCES... LIBS... [LABEL label] [ACCURACY gtest-filter])
# One GoogleTest program. Natively every case becomes its own CTest entry, with the
# directory's label, the cases ACCURACY matches with "accuracy"; under Wine the
# program runs once (each Wine process start costs about a second).
function(pictavia_test name)
  cmake_parse_arguments(T "" "LABEL;ACCURACY" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main pictavia_options)
  target_compile_definitions(${name} PRIVATE
    PICTAVIA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PICTAVIA_TEST_TMP="${CMAKE_BINARY_DIR}/test-tmp")
  if(WIN32)
    pictavia_test_directory()
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  else()
    pictavia_discover_gtests(${name} LABEL ${T_LABEL} ACCURACY ${T_ACCURACY})
  endif()
endfunction()
