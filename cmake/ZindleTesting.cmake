# zindle_add_test(NAME SOURCES src... [LIBS lib...] [GUI])
# One GoogleTest executable registered with CTest. GUI tests carry the label "gui" and run
# under xvfb-run, so they need no display of their own.
find_program(XVFB_RUN xvfb-run)

function(zindle_add_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    ZINDLE_PLUGINS_DIR="${ZINDLE_PLUGINS_DIR}"
    ZINDLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(ARG_GUI)
    if(NOT XVFB_RUN)
      message(FATAL_ERROR "xvfb-run is needed for GUI tests (scripts/bootstrap installs it)")
    endif()
    add_test(NAME ${name} COMMAND ${XVFB_RUN} -a ${CMAKE_CURRENT_BINARY_DIR}/${name})
    set_tests_properties(${name} PROPERTIES LABELS gui)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
endfunction()

# zindle_add_benchmark(NAME SOURCES src... [LIBS lib...]): built, not run by CTest.
function(zindle_add_benchmark name)
  if(NOT ZINDLE_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE
    ZINDLE_PLUGINS_DIR="${ZINDLE_PLUGINS_DIR}"
    ZINDLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# zindle_add_fuzzer(NAME SOURCES src... [LIBS lib...] [CORPUS dir]): a libFuzzer target, only
# when ZINDLE_FUZZ is on (clang). Each becomes a CTest test labelled "fuzz" that runs for
# ZINDLE_FUZZ_SECONDS from its seed corpus (new inputs go to a scratch corpus in the build tree).
set(ZINDLE_FUZZ_SECONDS 15 CACHE STRING "Seconds each fuzz target runs under CTest")
if(ZINDLE_FUZZ AND NOT TARGET fuzzers)
  add_custom_target(fuzzers)
endif()

function(zindle_add_fuzzer name)
  if(NOT ZINDLE_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  file(MAKE_DIRECTORY ${scratch})
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${ZINDLE_FUZZ_SECONDS} -rss_limit_mb=2048
           -timeout=10 ${scratch} ${ARG_CORPUS})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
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
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${include_dirs})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS} ${ARG_PRIVATE_LIBS})
  endif()
endfunction()
