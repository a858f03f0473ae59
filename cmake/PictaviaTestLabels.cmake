# Every CTest entry carries exactly one of these labels, so that a run can pick a
# quick subset (-L unit) or leave out the slow kinds:
#   unit      deterministic checks of the native build, quick
#   accuracy  pixels, PSNR and size estimates measured against real exports
#   browser   the exports played in Chromium and Firefox
#   fuzz      the timed libFuzzer runs (their seeds replay under unit)
#   wine      everything the Windows build runs
# tests/check_labels.py fails the run when an entry has none or several.
set(PICTAVIA_TEST_LABELS unit accuracy browser fuzz wine)

define_property(DIRECTORY PROPERTY PICTAVIA_TEST_LABEL INHERITED
  BRIEF_DOCS "Label of the directory's tests that name none")
if(WIN32)
  set_property(DIRECTORY PROPERTY PICTAVIA_TEST_LABEL wine)
else()
  set_property(DIRECTORY PROPERTY PICTAVIA_TEST_LABEL unit)
endif()

# pictavia_test_label(OUT [LABEL]): the label a test of this directory gets. The
# Windows build's tests are all "wine", whatever they measure.
function(pictavia_test_label out)
  if(WIN32)
    set(label wine)
  elseif(ARGC GREATER 1 AND ARGV1)  # ARGV1 alone could be a caller's
    set(label ${ARGV1})
  else()
    get_property(label DIRECTORY PROPERTY PICTAVIA_TEST_LABEL)
  endif()
  if(NOT label IN_LIST PICTAVIA_TEST_LABELS)
    message(FATAL_ERROR "Test label '${label}' is not one of: ${PICTAVIA_TEST_LABELS}")
  endif()
  set(${out} ${label} PARENT_SCOPE)
endfunction()

# pictavia_test_directory([LABEL label]): at the end of the calling directory, every
# test added there without a label gets the directory's one (LABEL sets it for the
# directory and those below). Call it first in every CMakeLists.txt that adds tests;
# a plain add_test then needs nothing more.
function(pictavia_test_directory)
  cmake_parse_arguments(D "" "LABEL" "" ${ARGN})
  if(D_LABEL)
    set_property(DIRECTORY PROPERTY PICTAVIA_TEST_LABEL ${D_LABEL})
  endif()
  get_property(deferred DIRECTORY PROPERTY PICTAVIA_TEST_LABELS_DEFERRED)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY PICTAVIA_TEST_LABELS_DEFERRED TRUE)
    cmake_language(DEFER CALL pictavia_label_unlabelled_tests)
  endif()
endfunction()

function(pictavia_label_unlabelled_tests)
  pictavia_test_label(label)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} LABELS labels)
    if(NOT labels)
      set_tests_properties(${test} PROPERTIES LABELS ${label})
    endif()
  endforeach()
endfunction()

# pictavia_discover_gtests(TARGET [LABEL label] [ACCURACY gtest-filter] [PROPERTIES ...])
# Natively each case of a GoogleTest program is its own entry; discovered entries
# are made at build time, past the directory's labelling, so they get theirs here.
# The cases ACCURACY matches are labelled "accuracy".
function(pictavia_discover_gtests target)
  cmake_parse_arguments(G "" "LABEL;ACCURACY" "PROPERTIES" ${ARGN})
  pictavia_test_directory()
  pictavia_test_label(label ${G_LABEL})
  if(G_ACCURACY)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${G_ACCURACY}"
                         PROPERTIES LABELS ${label} ${G_PROPERTIES})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "${G_ACCURACY}"
                         PROPERTIES LABELS accuracy ${G_PROPERTIES})
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label} ${G_PROPERTIES})
  endif()
endfunction()
