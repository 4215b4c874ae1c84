# Installs the build into a fresh prefix outside the source and build trees, checks what the
# desktop reads there, and plays level 1 with the installed binary alone: no --content, a
# clean environment and a working folder of its own, so it can only find the installed files.
#   cmake -DBUILD_DIR=<build tree> -DSCRIPT=<script> -DDESKTOP_FILE_VALIDATE=<tool>
#         -DAPPSTREAMCLI=<tool> -P InstallAndPlay.cmake
cmake_minimum_required(VERSION 3.25)

set(identifier com.brix.waterringtoss)
set(expected_files
    games/ringtoss
    share/applications/${identifier}.desktop
    share/metainfo/${identifier}.metainfo.xml
    share/man/man6/ringtoss.6.gz
    share/doc/water-ring-toss/copyright
    share/doc/water-ring-toss/changelog.gz
    share/water-ring-toss/assetbundle/assetbundle
    share/water-ring-toss/files.txt)
foreach(size 16 24 32 48 64 128 256 512)
  list(APPEND expected_files share/icons/hicolor/${size}x${size}/apps/${identifier}.png)
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/ScratchFolder.cmake)
scratch_folder(ringtoss-install)
set(prefix ${root}/prefix)
set(data_home ${root}/xdg)

# The installed game in a clean environment: only a home, a data home and the system PATH;
# the sanitizers' settings pass through when the build has them.
function(run_installed name)
  set(environment HOME=${root}/home XDG_DATA_HOME=${data_home} PATH=/usr/bin:/bin)
  foreach(variable ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS)
    if(DEFINED ENV{${variable}})
      list(APPEND environment "${variable}=$ENV{${variable}}")
    endif()
  endforeach()
  run(${name} env -i ${environment} ${prefix}/games/ringtoss --headless ${ARGN})
  set(${name}_out "${${name}_out}" PARENT_SCOPE)
endfunction()

function(installed_files out)
  file(GLOB_RECURSE files RELATIVE ${prefix} ${prefix}/*)
  list(SORT files)
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

run(install ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
installed_files(installed)
foreach(file ${expected_files})
  if(NOT file IN_LIST installed)
    fail("${file} is not installed; installed:\n${installed}")
  endif()
endforeach()

run(desktop ${DESKTOP_FILE_VALIDATE} ${prefix}/share/applications/${identifier}.desktop)
run(metainfo ${APPSTREAMCLI} validate --no-net ${prefix}/share/metainfo/${identifier}.metainfo.xml)

# The manual page is written from --help: every option the program takes has its entry.
run(help ${prefix}/games/ringtoss --help)
run(page gzip -dc ${prefix}/share/man/man6/ringtoss.6.gz)
string(REGEX MATCHALL "\n  (-[a-z],)?--[a-z-]+" options "${help_out}")
if(NOT options)
  fail("no options in the --help text:\n${help_out}")
endif()
foreach(option ${options})
  string(REGEX REPLACE ".*--" "" name "${option}")
  string(REPLACE "-" "\\-" escaped "--${name}")
  string(FIND "${page_out}" "\\fB\\%${escaped}\\fR" at)
  if(at EQUAL -1)
    fail("the manual page has no entry for --${name}:\n${page_out}")
  endif()
endforeach()

# A scripted session through the guide with both jets, then the built-in player wins level 1.
configure_file(${SCRIPT} ${root}/session.txt COPYONLY)
run_installed(session --script ${root}/session.txt)
file(READ ${root}/state.json dump)
string(JSON current GET "${dump}" level current)
string(JSON guide GET "${dump}" level guide)
string(JSON rings LENGTH "${dump}" rings)
string(JSON page GET "${dump}" pages 0 name)
if(NOT current EQUAL 1 OR NOT guide OR NOT rings EQUAL 1 OR NOT page STREQUAL "GameUIPage")
  fail("unexpected state after the guide: level ${current}, guide ${guide}, ${rings} rings, "
       "first page ${page}\n${dump}")
endif()
run_installed(autoplay --autoplay --levels 1)
if(NOT autoplay_out MATCHES "won 1 of 1 levels")
  fail("level 1 was not won:\n${autoplay_out}")
endif()

# The player's data went to the XDG data folder; the installation is as it was.
set(data "${data_home}/Brix/Water Ring Toss")
file(GLOB logs "${data}/log/log_*.txt")
if(NOT EXISTS "${data}/settings.db" OR NOT logs)
  fail("no settings or log in ${data}")
endif()
installed_files(after)
if(NOT after STREQUAL installed)
  fail("the runs changed the installation:\nbefore: ${installed}\nafter: ${after}")
endif()

file(REMOVE_RECURSE ${root})
