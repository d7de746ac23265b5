# Helpers that keep every library, program and test set up the same way.

# Precompiled headers: a few shared ones, each built once by a donor target and reused by every
# target of its kind, unity batches included (a batch still parses the Qt and gtest headers itself,
# a third of a test batch's compile). g++ takes a header only into a unit built with the same
# code-generation flags (optimisation level, -fPIC, debug information) whose macros agree on the
# ones the header's files test; otherwise -Winvalid-pch says so and the unit parses the headers
# itself. Hence one donor per set of flags: the libraries' here, the test code's in tests/.
set(TAVELIN_PCH_CORE
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray>
  <QJsonDocument> <QJsonObject> <QList> <QLocale> <QMap> <QObject> <QPointer> <QSet> <QString>
  <QStringList> <QTimer> <QUrl> <QUuid> <QVariant> <algorithm> <array> <atomic> <chrono> <cmath>
  <functional> <memory> <mutex> <optional> <string> <vector>)
set(TAVELIN_PCH_WIDGETS ${TAVELIN_PCH_CORE}
  <QColor> <QIcon> <QImage> <QPainter> <QPainterPath> <QPixmap> <QWidget> <QBoxLayout> <QLabel>
  <QMenu> <QPushButton>)
# A unit must define every macro its header was built with (a test without QtTest lacks
# QT_TESTLIB_LIB), and may define more where the header's files do not test them (none of these
# tests a module's QT_*_LIB): this one, built with the modules every test has, serves them all.
set(TAVELIN_PCH_TEST ${TAVELIN_PCH_CORE}
  <QProcess> <QStandardPaths> <QTemporaryDir> <QColor> <QImage> <QPainter> <thread>
  <gtest/gtest.h>)
# The widget tests that link QtTest: <QTest> includes its widget, gui and network parts by their
# QT_*_LIB macros, and these tests have all three modules.
set(TAVELIN_PCH_TEST_WIDGETS ${TAVELIN_PCH_TEST} <QSignalSpy>
  <QApplication> <QWidget> <QBoxLayout> <QLabel> <QPushButton> <QToolButton> <QMenu> <QLineEdit>
  <QCheckBox> <QComboBox> <QSlider> <QTest>)

# The test and benchmark programs of their own (the tests' peers, the benchmarks), of any set of
# Qt modules: built with QtCore's macros alone and the other modules' include folders.
set(TAVELIN_PCH_PROGRAM ${TAVELIN_PCH_WIDGETS}
  <QApplication> <QProcess> <QStandardPaths> <QTemporaryDir> <QElapsedTimer> <thread>)
set(TAVELIN_PCH_BENCH ${TAVELIN_PCH_PROGRAM} <benchmark/benchmark.h>)

# tavelin_shared_pch(kind LINKS ... [INCLUDES_OF ...]): the donor of the shared header
# TAVELIN_PCH_<kind>, compiled with the flags of the folder it is made in, the usage requirements
# of LINKS and only the include folders of INCLUDES_OF (whose macros not every user has).
function(tavelin_shared_pch kind)
  cmake_parse_arguments(ARG "" "" "LINKS;INCLUDES_OF" ${ARGN})
  if(NOT TAVELIN_PCH)
    return()
  endif()
  string(TOLOWER ${kind} lower)
  set(anchor ${CMAKE_CURRENT_BINARY_DIR}/pch_${lower}_anchor.cpp)
  file(CONFIGURE OUTPUT ${anchor} CONTENT "// Anchor of a shared precompiled header.\n")
  add_library(tavelin_pch_${lower} STATIC ${anchor})
  set_target_properties(tavelin_pch_${lower} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
  target_link_libraries(tavelin_pch_${lower} PRIVATE ${ARG_LINKS})
  foreach(module IN LISTS ARG_INCLUDES_OF)
    target_include_directories(tavelin_pch_${lower} PRIVATE
      $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_precompile_headers(tavelin_pch_${lower} PRIVATE ${TAVELIN_PCH_${kind}})
endfunction()

tavelin_shared_pch(CORE LINKS Qt6::Core)
tavelin_shared_pch(WIDGETS LINKS Qt6::Widgets)

# Reuses the shared precompiled header of its kind (CORE, WIDGETS, TEST or TEST_WIDGETS).
function(tavelin_precompile target kind)
  if(NOT TAVELIN_PCH)
    return()
  endif()
  string(TOLOWER ${kind} lower)
  target_precompile_headers(${target} REUSE_FROM tavelin_pch_${lower})
  if(kind MATCHES "^TEST")
    # A test program's AUTOMOC unit is empty (its classes live in its sources, whose batches
    # include their mocs): mapping the header into it would cost a second for nothing.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
      TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# tavelin_precompile_programs(folder kind): the shared header of kind for every program and
# library made in folder and below that has none yet and links Qt (directly or through one of
# ours); one that links neither would lack QtCore's macros, and the header would be refused.
function(tavelin_precompile_programs folder kind)
  if(NOT TAVELIN_PCH)
    return()
  endif()
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$" OR own OR reused OR target MATCHES "^tavelin_pch_")
      continue()
    endif()
    list(FILTER links INCLUDE REGEX "^(Qt6::|tavelin_)")
    if(links)
      string(TOLOWER ${kind} lower)
      get_target_property(binary_dir ${target} BINARY_DIR)
      target_precompile_headers(${target} REUSE_FROM tavelin_pch_${lower})
      set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS folders)
    tavelin_precompile_programs(${sub} ${kind})
  endforeach()
endfunction()

# Unity build of a target's sources (TAVELIN_UNITY): as few batches as TAVELIN_UNITY_BATCH_SIZE
# (or the size given) allows, of even sizes, so that no one batch (19 sources: 10 and 9, not 16
# and 3) holds up a build on few cores at its end.
function(tavelin_unity target)
  if(NOT TAVELIN_UNITY)
    return()
  endif()
  set(size ${TAVELIN_UNITY_BATCH_SIZE})
  if(ARGC GREATER 1)
    set(size ${ARGV1})
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS 2)
    return()
  endif()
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
  tavelin_unity(${name} ${TAVELIN_TEST_UNITY_BATCH_SIZE})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE tavelin_testsupport_widgets ${ARG_LINKS})
    if("Qt6::Test" IN_LIST ARG_LINKS)
      tavelin_precompile(${name} TEST_WIDGETS)
    else()
      tavelin_precompile(${name} TEST)
    endif()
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
