# Runs the real ringtoss once in a fresh folder and checks what it left behind.
#   cmake -DRINGTOSS=<exe> -DWORK_DIR=<dir> -DARGS="a|b" [-DEXPECT_EXIT=n]
#         [-DEXPECT_STDOUT=regex] [-DEXPECT_STDERR=regex] [-DREJECT_STDERR=regex]
#         [-DCHECK_LOG=1] [-DCHECK_DUMP=file] [-DEXPECT_FILES=glob]
#         [-DEXPECT_CONSOLE=ON|OFF (the debug console's switch in WORK_DIR/state.json)]
#         -P RunRingtoss.cmake
# Arguments may name @WORK_DIR@, which becomes the fresh folder.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED EXPECT_EXIT)
  set(EXPECT_EXIT 0)
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
string(REPLACE "@WORK_DIR@" "${WORK_DIR}" ARGS "${ARGS}")
string(REPLACE "|" ";" ARGS "${ARGS}")

execute_process(COMMAND "${RINGTOSS}" ${ARGS}
                WORKING_DIRECTORY "${WORK_DIR}"
                RESULT_VARIABLE exit_status
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err)

function(fail message)
  message(FATAL_ERROR "${message}\n--- exit: ${exit_status}\n--- stdout:\n${out}\n--- stderr:\n${err}")
endfunction()

if(NOT exit_status STREQUAL "${EXPECT_EXIT}")
  fail("expected exit status ${EXPECT_EXIT}")
endif()
if(DEFINED EXPECT_STDOUT AND NOT out MATCHES "${EXPECT_STDOUT}")
  fail("stdout does not match '${EXPECT_STDOUT}'")
endif()
if(DEFINED EXPECT_STDERR AND NOT err MATCHES "${EXPECT_STDERR}")
  fail("stderr does not match '${EXPECT_STDERR}'")
endif()
if(DEFINED REJECT_STDERR AND err MATCHES "${REJECT_STDERR}")
  fail("stderr matches '${REJECT_STDERR}'")
endif()

if(DEFINED EXPECT_FILES)
  file(GLOB found "${WORK_DIR}/${EXPECT_FILES}")
  if(NOT found)
    fail("no file matches ${EXPECT_FILES}")
  endif()
endif()

if(CHECK_LOG)
  file(GLOB logs "${WORK_DIR}/data/log/log_*.txt")
  list(LENGTH logs count)
  if(NOT count EQUAL 1)
    fail("expected one log file in ${WORK_DIR}/data/log, found ${count}")
  endif()
  file(STRINGS "${logs}" lines ENCODING UTF-8)
  list(GET lines 0 first)
  list(GET lines 22 empty)
  list(GET lines 23 separator)
  string(REPEAT "-" 89 dashes)
  if(NOT first MATCHES "^StartupTime：[0-9]+/[0-9]+/[0-9]+ [0-9]+:[0-9][0-9]:[0-9][0-9]$")
    fail("first header line is '${first}'")
  endif()
  if(NOT empty STREQUAL "" OR NOT separator STREQUAL dashes)
    fail("lines 23 and 24 are '${empty}' and '${separator}'")
  endif()
  list(FIND lines "Identifier：com.brix.waterringtoss" identifier)
  if(identifier EQUAL -1)
    fail("no Identifier line in the header")
  endif()
  file(READ "${logs}" text)
  if(NOT text MATCHES "\n[0-9/]+ [0-9:]+ Log L:\\[Brix\\]  Start\n")
    fail("no 'Log L:[Brix]  Start' entry in\n${text}")
  endif()
endif()

if(DEFINED CHECK_DUMP)
  if(NOT EXISTS "${WORK_DIR}/${CHECK_DUMP}")
    fail("no dump ${CHECK_DUMP}")
  endif()
  file(READ "${WORK_DIR}/${CHECK_DUMP}" dump)
  string(JSON frame ERROR_VARIABLE json_error GET "${dump}" frame)
  if(json_error)
    fail("dump is not valid JSON: ${json_error}\n${dump}")
  endif()
  string(JSON game_time GET "${dump}" gameTime)
  string(JSON objects LENGTH "${dump}" objects)
  string(JSON first_path GET "${dump}" objects 0 path)
  if(NOT frame EQUAL 62 OR game_time LESS 1.0 OR objects LESS 1 OR first_path STREQUAL "")
    fail("unexpected dump: frame ${frame}, gameTime ${game_time}, ${objects} objects\n${dump}")
  endif()
endif()

if(DEFINED EXPECT_CONSOLE)
  file(READ "${WORK_DIR}/state.json" dump)
  string(JSON console_on ERROR_VARIABLE json_error GET "${dump}" debugger on)
  if(json_error OR NOT console_on STREQUAL "${EXPECT_CONSOLE}")
    fail("the debug console should be ${EXPECT_CONSOLE}: ${json_error}${console_on}")
  endif()
endif()
