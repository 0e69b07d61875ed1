# Fails when a file includes what its layer may not see. Run with
#   cmake -DSOURCE_DIR=<repo> -DSHELL_FILES=app/Program,app/... -P CheckLayers.cmake
# SHELL_FILES names the shell's files without their extension.
#
#   platform/   its own headers, the system and SDL, the mixer, libpng; no toolkit
#   shell       anything of the game, the C++ library and GTK; nothing of SDL or libpng
#   core/       the game's shared types: its own headers, platform/ and the C++
#               library; none of the folders above it
#   the game    (app/, arena/, field/, players/ but the shell) its own folders,
#               core/ and platform/, the C++ library and nothing else; no shell header

cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" shell "${SHELL_FILES}")
set(failures "")

function(fail file line why)
  set(failures "${failures}  ${file}: ${line}  (${why})\n" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/app/*.cpp ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/arena/*.cpp ${SOURCE_DIR}/arena/*.h
  ${SOURCE_DIR}/core/*.cpp ${SOURCE_DIR}/core/*.h
  ${SOURCE_DIR}/field/*.cpp ${SOURCE_DIR}/field/*.h ${SOURCE_DIR}/players/*.cpp ${SOURCE_DIR}/players/*.h
  ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/platform/*.h)

foreach(file ${files})
  string(REGEX REPLACE "\\.(cpp|h)$" "" stem ${file})
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${includes})
    string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" _ "${line}")
    set(name "${CMAKE_MATCH_1}")
    string(REGEX MATCH "^[a-z]+/" folder "${name}")
    string(REGEX REPLACE "\\.h$" "" included_stem "${name}")
    set(angled FALSE)
    if(line MATCHES "<")
      set(angled TRUE)
    endif()
    if(file MATCHES "^platform/")
      if(NOT angled AND NOT folder STREQUAL "platform/")
        fail(${file} "${line}" "the platform includes only its own headers")
      elseif(angled AND name MATCHES "^(gtk|gdk|glib|gio|pango|cairo)")
        fail(${file} "${line}" "the toolkit belongs to the shell")
      endif()
    elseif(stem IN_LIST shell OR file STREQUAL "app/main.cpp")
      if(angled AND NOT name MATCHES "^[a-z_]+$" AND NOT name MATCHES "^gtk/")
        fail(${file} "${line}" "the shell reaches SDL and libpng through the platform")
      endif()
    elseif(file MATCHES "^core/")
      if(angled AND NOT name MATCHES "^[a-z_]+$")
        fail(${file} "${line}" "game code includes only the C++ library and the project's headers")
      elseif(NOT angled AND NOT folder STREQUAL "core/" AND NOT folder STREQUAL "platform/")
        fail(${file} "${line}" "the shared types see only themselves and the platform")
      endif()
    else()
      if(angled AND NOT name MATCHES "^[a-z_]+$")
        fail(${file} "${line}" "game code includes only the C++ library and the project's headers")
      elseif(NOT angled AND included_stem IN_LIST shell)
        fail(${file} "${line}" "game code does not reach into the shell")
      endif()
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Includes across the layers:\n${failures}")
endif()
