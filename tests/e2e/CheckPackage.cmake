# Builds the Debian package from the build tree and checks it as a player's system would see it:
# it holds the installed files and nothing else (above all nothing from the build tree), its
# control fields say what apt needs, its changelog names its version, and lintian finds no error.
#   cmake -DBUILD_DIR=<build tree> -DVERSION=<x.y.z> -DLINTIAN=<tool> -P CheckPackage.cmake
cmake_minimum_required(VERSION 3.25)

set(identifier com.brix.waterringtoss)
set(package water-ring-toss)

include(${CMAKE_CURRENT_LIST_DIR}/ScratchFolder.cmake)
scratch_folder(ringtoss-package)

run(cpack cpack --config ${BUILD_DIR}/CPackConfig.cmake -B ${root})
file(GLOB deb ${root}/${package}_${VERSION}_*.deb)
if(NOT deb)
  fail("cpack made no ${package}_${VERSION} package:\n${cpack_out}")
endif()

# Every file in the package, against what it must hold: the content exactly as the build
# packed it, and the few files of the desktop around it.
run(contents dpkg-deb -c ${deb})
string(REGEX MATCHALL "[^\n]*\n" lines "${contents_out}")
set(packaged)
foreach(line ${lines})
  if(NOT line MATCHES "^d" AND line MATCHES " \\./(usr/[^\n]+)\n$")
    list(APPEND packaged ${CMAKE_MATCH_1})
  elseif(NOT line MATCHES " \\./usr/")
    fail("a file outside /usr: ${line}")
  endif()
endforeach()
file(GLOB_RECURSE content RELATIVE ${BUILD_DIR}/data ${BUILD_DIR}/data/*)
set(expected
    usr/games/ringtoss
    usr/share/applications/${identifier}.desktop
    usr/share/metainfo/${identifier}.metainfo.xml
    usr/share/man/man6/ringtoss.6.gz
    usr/share/doc/${package}/copyright
    usr/share/doc/${package}/changelog.gz)
foreach(size 16 24 32 48 64 128 256 512)
  list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/${identifier}.png)
endforeach()
foreach(file ${content})
  list(APPEND expected usr/share/${package}/${file})
endforeach()
list(SORT expected)
list(SORT packaged)
if(NOT packaged STREQUAL expected)
  set(extra ${packaged})
  list(REMOVE_ITEM extra ${expected})
  set(missing ${expected})
  list(REMOVE_ITEM missing ${packaged})
  fail("the package differs from the installed files\nextra: ${extra}\nmissing: ${missing}")
endif()

run(section dpkg-deb --field ${deb} Section)
run(depends dpkg-deb --field ${deb} Depends)
if(NOT section_out STREQUAL "games\n" OR NOT depends_out MATCHES "libsdl2-2\\.0-0 \\(>=")
  fail("control fields: Section ${section_out}, Depends ${depends_out}")
endif()

run(extract dpkg-deb -x ${deb} ${root}/tree)
run(changelog gzip -dc ${root}/tree/usr/share/doc/${package}/changelog.gz)
if(NOT changelog_out MATCHES "^${package} \\(${VERSION}\\) ")
  fail("the changelog does not start with version ${VERSION}:\n${changelog_out}")
endif()

run(lintian ${LINTIAN} --fail-on error ${deb})
message(STATUS "lintian: ${lintian_out}")
file(REMOVE_RECURSE ${root})
