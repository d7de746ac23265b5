# Helpers that keep every library, program and test set up the same way.

# Precompiled headers: a few shared ones, each built once and reused by every target of its kind
# (per-target headers of whole Qt modules cost hundreds of megabytes and seconds per target).
set(TAVELIN_PCH_CORE
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray> <QJsonDocument>
  <QJsonObject> <QList> <QMap> <QObject> <QPointer> <QString> <QStringList> <QTimer> <QUrl>
  <QVariant> <algorithm> <chrono> <functional> <memory> <mutex> <optional> <string> <vector>)
set(TAVELIN_PCH_WIDGETS ${TAVELIN_PCH_CORE}
  <QColor> <QIcon> <QImage> <QPainter> <QPixmap> <QWidget> <QBoxLayout> <QLabel> <QPushButton>)
set(TAVELIN_PCH_TEST ${TAVELIN_PCH_CORE} <gtest/gtest.h>)

if(TAVELIN_PCH)
  file(WRITE ${CMAKE_BINARY_DIR}/pch_anchor.cpp "// Anchor of the shared precompiled headers.\n")
  foreach(kind CORE WIDGETS TEST)
    string(TOLOWER ${kind} lower)
    add_library(tavelin_pch_${lower} STATIC ${CMAKE_BINARY_DIR}/pch_anchor.cpp)
    set_target_properties(tavelin_pch_${lower} PROPERTIES AUTOMOC OFF)
    target_precompile_headers(tavelin_pch_${lower} PRIVATE ${TAVELIN_PCH_${kind}})
  endforeach()
  target_link_libraries(tavelin_pch_core PRIVATE Qt6::Core)
  target_link_libraries(tavelin_pch_widgets PRIVATE Qt6::Widgets)
  target_link_libraries(tavelin_pch_test PRIVATE Qt6::Core GTest::gtest)
endif()

# Reuses the shared precompiled header that fits the target: WIDGETS, TEST or CORE.
function(tavelin_precompile target kind)
  if(NOT TAVELIN_PCH)
    return()
  endif()
  string(TOLOWER ${kind} lower)
  target_precompile_headers(${target} REUSE_FROM tavelin_pch_${lower})
endfunction()

# Unity build of a target's sources (TAVELIN_UNITY): as few batches as TAVELIN_UNITY_BATCH_SIZE
# allows, of even sizes, so that no one batch (19 sources: 10 and 9, not 16 and 3) holds up a
# build on few cores at its end.
function(tavelin_unity target)
  if(NOT TAVELIN_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS 2)
    return()
  endif()
  set(size ${TAVELIN_UNITY_BATCH_SIZE})
  if(size GREATER 0 AND count GREATER size)
    math(EXPR batches "(${count} + ${size} - 1) / ${size}")
    math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
endfunction()

# tavelin_library(name SOURCES ... LINKS ... [PRIVATE_LINKS ...]): a static library of one folder of src/.
# Headers are included as "folder/file.h" from src/.
function(tavelin_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  tavelin_unity(${name})
  if("Qt6::Widgets" IN_LIST ARG_LINKS)
    tavelin_precompile(${name} WIDGETS)
  else()
    tavelin_precompile(${name} CORE)
  endif()
endfunction()

# tavelin_program(name SOURCES ... LINKS ...): a thin executable.
function(tavelin_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
endfunction()

# A test program's tests start through tavelin_test_start (tests/support/test_starts.h): forked
# from a server of the program that a set-up test starts before the first of them and a clean-up
# test ends after the last (the fixture "<name>_starts"), so that each test, still a process of
# its own, skips loading the program's shared libraries. A sanitized build starts each as before.
function(tavelin_test_starts name)
  if(TAVELIN_SANITIZE)
    return()
  endif()
  set(starter ${CMAKE_BINARY_DIR}/bin/tavelin_test_start)
  add_dependencies(${name} tavelin_test_start)
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${starter})
  add_test(NAME test_starts.serve.${name} COMMAND ${starter} --serve $<TARGET_FILE:${name}>)
  add_test(NAME test_starts.stop.${name} COMMAND ${starter} --stop $<TARGET_FILE:${name}>)
  set_tests_properties(test_starts.serve.${name} PROPERTIES FIXTURES_SETUP ${name}_starts)
  set_tests_properties(test_starts.stop.${name} PROPERTIES FIXTURES_CLEANUP ${name}_starts)
endfunction()

# The known long tests' costs (tests/test_costs.cmake), read after the discovered tests of the
# folder, so that a run without CTest's times of an earlier one still starts them first.
function(tavelin_test_costs)
  set(costs ${PROJECT_SOURCE_DIR}/tests/test_costs.cmake)
  get_property(files DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  list(REMOVE_ITEM files ${costs})
  list(APPEND files ${costs})
  set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${files})
endfunction()

# tavelin_test(name [WIDGETS] SOURCES ... LINKS ... [LABELS ...]): one GoogleTest executable per
# library, sharing the test main of tests/support (a QApplication one with WIDGETS).
# A test program; with WINDOW_MANAGERS, its tests are registered once under each of those window
# managers (tests/support/x11_session.h), named "<test>@<manager>" and labelled "wm-<manager>".
# TIMEOUT gives its tests a longer limit than the run's own (a round that walks a whole window).
function(tavelin_test name)
  cmake_parse_arguments(ARG "WIDGETS" "TIMEOUT" "SOURCES;LINKS;LABELS;WINDOW_MANAGERS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tavelin_unity(${name})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE tavelin_testsupport_widgets ${ARG_LINKS})
    tavelin_precompile(${name} WIDGETS)
  else()
    target_link_libraries(${name} PRIVATE tavelin_testsupport ${ARG_LINKS})
    tavelin_precompile(${name} TEST)
  endif()
  tavelin_test_starts(${name})
  if(NOT ARG_WINDOW_MANAGERS)
    set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen" FIXTURES_REQUIRED ${name}_starts)
    if(ARG_LABELS)
      list(APPEND props LABELS "${ARG_LABELS}")
    endif()
    if(ARG_TIMEOUT)
      list(APPEND props TIMEOUT ${ARG_TIMEOUT})
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
    tavelin_test_costs()
    return()
  endif()
  # The tests of each manager get their environment and labels from a script CTest reads after
  # the discovered list (lists do not pass through gtest_discover_tests' PROPERTIES).
  foreach(manager IN LISTS ARG_WINDOW_MANAGERS)
    set(list_name ${name}_${manager}_tests)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_SUFFIX "@${manager}"
      TEST_LIST ${list_name})
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${list_name}_properties.cmake")
    file(WRITE "${script}"
      "foreach(test IN LISTS ${list_name})\n"
      "  set_tests_properties(\"\${test}\" PROPERTIES\n"
      "    ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;TAVELIN_TEST_WM=${manager}\"\n"
      "    LABELS \"${ARG_LABELS};wm-${manager}\"\n"
      "    FIXTURES_REQUIRED ${name}_starts)\n"
      "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endforeach()
  tavelin_test_costs()
endfunction()
