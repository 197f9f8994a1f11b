include(GoogleTest)

# zindle_link_warnings(TARGET): builds TARGET with the project's warnings (ZindleWarnings).
function(zindle_link_warnings target)
  target_link_libraries(${target} PRIVATE ZindleWarnings)
endfunction()

# Every test program runs with the suite's own font configuration (with-test-fonts), so that its
# pixels do not depend on what other fonts the machine has. CTest puts the target's
# CROSSCOMPILING_EMULATOR before every test program (CMake 3.29 has TEST_LAUNCHER for this).
set(ZINDLE_TEST_FONT_CACHE ${CMAKE_BINARY_DIR}/fontconfig-cache)
configure_file(${CMAKE_CURRENT_LIST_DIR}/test-fonts.conf.in ${CMAKE_BINARY_DIR}/test-fonts.conf @ONLY)
set(ZINDLE_TEST_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/with-test-fonts ${CMAKE_BINARY_DIR}/test-fonts.conf)

# zindle_add_test(NAME SOURCES src... [LIBS lib...] [GUI [SERIAL] [SCREEN WxH]])
# One GoogleTest executable; CTest learns each of its tests (NAME.Suite.Test) when it is built,
# so they are reported and run in parallel one by one. GUI tests carry the label "gui" and share
# one private X server (zindle_share_display). SERIAL: its tests run one at a time, because they
# press keys or move the pointer of that server (beside the tests of other executables). SCREEN:
# the server's screen size (1280x1024 unless given).
function(zindle_add_test name)
  cmake_parse_arguments(ARG "GUI;SERIAL" "SCREEN" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  zindle_link_warnings(${name})
  target_compile_definitions(${name} PRIVATE
    ZINDLE_PLUGINS_DIR="${ZINDLE_PLUGINS_DIR}"
    ZINDLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(properties)
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${ZINDLE_TEST_LAUNCHER}")
  if(ARG_GUI)
    zindle_share_display(${name} properties ${ARG_SCREEN})
  endif()
  if(ARG_SERIAL)
    list(APPEND properties RESOURCE_LOCK ${name}.input)
  endif()
  gtest_discover_tests(${name} TEST_PREFIX ${name}. DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# zindle_share_display(NAME PROPERTIES_VAR [WxH]): one private X server for all the tests of the GUI
# test executable NAME and for the filterhost runs they make (which inherit DISPLAY): the
# fixture NAME.Xvfb starts it before the first of them and stops it after the last. Sets
# PROPERTIES_VAR to the properties every one of its tests takes. The user's own display is
# never used.
find_program(ZINDLE_XVFB Xvfb)
set(ZINDLE_XVFB_FIXTURE ${CMAKE_CURRENT_LIST_DIR}/xvfb-fixture)

function(zindle_share_display name properties_var)
  if(NOT ZINDLE_XVFB)
    message(FATAL_ERROR "Xvfb is needed for GUI tests (scripts/bootstrap installs it)")
  endif()
  set(server ${CMAKE_CURRENT_BINARY_DIR}/${name}.xvfb)
  add_test(NAME ${name}.XvfbStart COMMAND ${ZINDLE_XVFB_FIXTURE} start ${server} ${ARGN})
  add_test(NAME ${name}.XvfbStop COMMAND ${ZINDLE_XVFB_FIXTURE} stop ${server})
  set_tests_properties(${name}.XvfbStart PROPERTIES FIXTURES_SETUP ${name}.Xvfb LABELS gui)
  set_tests_properties(${name}.XvfbStop PROPERTIES FIXTURES_CLEANUP ${name}.Xvfb LABELS gui)
  # The launcher then runs the command that sets DISPLAY. The toolkit's accessibility bridge
  # has no use on a private display and stays off.
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "${ZINDLE_TEST_LAUNCHER};${ZINDLE_XVFB_FIXTURE};run;${server}")
  set(${properties_var} LABELS gui FIXTURES_REQUIRED ${name}.Xvfb ENVIRONMENT NO_AT_BRIDGE=1 PARENT_SCOPE)
endfunction()

# zindle_add_benchmark(NAME SOURCES src... [LIBS lib...]): built, not run by CTest.
function(zindle_add_benchmark name)
  if(NOT ZINDLE_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  zindle_link_warnings(${name})
  target_compile_definitions(${name} PRIVATE
    ZINDLE_PLUGINS_DIR="${ZINDLE_PLUGINS_DIR}"
    ZINDLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# zindle_add_fuzzer(NAME SOURCES src... [LIBS lib...] [CORPUS dir] [GUI]): a libFuzzer target,
# only when ZINDLE_FUZZ is on (clang). Each becomes a CTest test labelled "fuzz" that runs for
# ZINDLE_FUZZ_SECONDS from its seed corpus (new inputs go to a scratch corpus in the build tree).
# A GUI target draws with the toolkit and runs on a private X server of its own.
set(ZINDLE_FUZZ_SECONDS 15 CACHE STRING "Seconds each fuzz target runs under CTest")
if(ZINDLE_FUZZ AND NOT TARGET fuzzers)
  add_custom_target(fuzzers)
endif()

function(zindle_add_fuzzer name)
  if(NOT ZINDLE_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${ZINDLE_TEST_LAUNCHER}")
  zindle_link_warnings(${name})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  file(MAKE_DIRECTORY ${scratch})
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${ZINDLE_FUZZ_SECONDS} -rss_limit_mb=2048
           -timeout=10 ${scratch} ${ARG_CORPUS})
  if(ARG_GUI)
    zindle_share_display(${name} properties)
    set_tests_properties(${name} PROPERTIES ${properties})
    set_tests_properties(${name} PROPERTIES LABELS "fuzz;gui")
  else()
    set_tests_properties(${name} PROPERTIES LABELS fuzz)
  endif()
endfunction()

# zindle_add_library(NAME [SUBDIRS dir...] [LIBS lib...] [PRIVATE_LIBS lib...]): a static
# library of the folder's *.cpp files and those of its SUBDIRS (an interface library while there
# are none). Headers are included by folder name from the project root or from OVCommon/OVBase,
# e.g. "OVParam/Parameters.h". PRIVATE_LIBS are what only the sources need (the toolkit where no
# public header includes it).
function(zindle_add_library name)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(subdir ${ARG_SUBDIRS})
    file(GLOB subdir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${subdir}/*.cpp)
    list(APPEND sources ${subdir_sources})
  endforeach()
  set(include_dirs ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/OVCommon/OVBase)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${include_dirs})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    zindle_link_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${include_dirs})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS} ${ARG_PRIVATE_LIBS})
  endif()
endfunction()
