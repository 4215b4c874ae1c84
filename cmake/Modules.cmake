# Build helpers shared by every layer. A module is one folder compiled into one static library;
# its sources are the folder's .cpp files and those of its detail/ folder.

function(wrt_apply_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(WRT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(WRT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# The fuzz build gives every library coverage feedback, not only the targets' own files: a
# parser's branches live in the engine and framework, and a fuzzer blind to them only guesses.
# clang 14's function-type check cannot compile a coroutine ("Cannot represent a difference
# across sections", llvm issue 49689); the other undefined-behaviour checks stay.
if(WRT_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()
if(WRT_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# Symbol names for the log's stack traces.
add_link_options(-rdynamic)

# wrt_module(<target> [DEPS <targets>...] [SYSTEM_INCLUDES <dirs>...])
function(wrt_module target)
  cmake_parse_arguments(M "" "" "DEPS;SYSTEM_INCLUDES" ${ARGN})
  # A module's detail/ folder holds the parts it keeps to itself.
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/detail/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${M_DEPS})
    target_include_directories(${target} SYSTEM PUBLIC ${M_SYSTEM_INCLUDES})
    wrt_apply_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${M_DEPS})
    target_include_directories(${target} SYSTEM INTERFACE ${M_SYSTEM_INCLUDES})
  endif()
endfunction()

# wrt_test_suite(<name> DEPS <targets>... [LABELS <labels>...]): one GoogleTest executable from
# the folder's .cpp files. Suites that start threads carry the label "threads" and are named in
# the tsan build preset's targets: the ThreadSanitizer build builds and runs only those.
function(wrt_test_suite name)
  cmake_parse_arguments(T "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE WRT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             WRT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  wrt_apply_warnings(${name})
  set(properties ENVIRONMENT "WRT_TEST=1")
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ${properties})
endfunction()

include(GoogleTest)

# wrt_xvfb_test_suite(<name> SOURCES <files>... DEPS <targets>...): a GoogleTest executable that
# needs a display, run on a virtual X display (label "xvfb"). The GL driver and D-Bus leave
# allocations from modules they have unloaded by exit, which cannot be suppressed by name, so the
# sanitizer build checks these without leak detection; address and undefined-behaviour checks stay.
find_program(XVFB_RUN xvfb-run)
function(wrt_xvfb_test_suite name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT XVFB_RUN)
    message(FATAL_ERROR "xvfb-run is missing: run scripts/install-deps.sh")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE WRT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             WRT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  wrt_apply_warnings(${name})
  add_test(NAME ${name} COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}>)
  set(environment "WRT_TEST=1")
  if(WRT_SANITIZE)
    list(APPEND environment "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS xvfb ENVIRONMENT "${environment}")
endfunction()
