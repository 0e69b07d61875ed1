# Fails when a file includes what its layer may not see. Run with
#   cmake -DSOURCE_DIR=<repo> -P CheckLayers.cmake
#
# The folders are layers, lowest first; each includes its own headers and
# those of the folders before it, never one after it:
#
#   platform/   the system and SDL, the mixer, libpng; no toolkit
#   core/       the game's shared types: directions, grid geometry, cell
#               codes, the random generator, the timings of the rules
#   arena/      the cell grid, the stage, blocks and items
#   field/      bombs of every kind and their blasts
#   players/    players, ghosts, the roster, controls, computer players
#   flow/       scenes, menus, the match clock and the hurry, the frame loop
#   app/        the shell: start-up, command line, dialogs, message box
#
# Only the platform sees SDL, the mixer and libpng, and only the shell GTK;
# the folders between them include nothing but the C++ library and the
# project's own headers.

cmake_minimum_required(VERSION 3.25)
set(layers platform core arena field players flow app)
set(failures "")

function(fail file line why)
  set(failures "${failures}  ${file}: ${line}  (${why})\n" PARENT_SCOPE)
endfunction()

set(globs "")
foreach(layer ${layers})
  list(APPEND globs ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.h)
endforeach()
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${globs})

foreach(file ${files})
  string(REGEX MATCH "^[a-z]+" own "${file}")
  list(FIND layers ${own} own_rank)
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${includes})
    string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" _ "${line}")
    set(name "${CMAKE_MATCH_1}")
    if(line MATCHES "<")
      # A library header: the C++ library anywhere, the rest by layer.
      if(own STREQUAL "platform")
        if(name MATCHES "^(gtk|gdk|glib|gio|pango|cairo)")
          fail(${file} "${line}" "the toolkit belongs to the shell")
        endif()
      elseif(own STREQUAL "app")
        if(NOT name MATCHES "^[a-z_]+$" AND NOT name MATCHES "^(gtk|gdk|glib|gio)/" AND NOT name STREQUAL "glib.h")
          fail(${file} "${line}" "the shell reaches SDL and libpng through the platform")
        endif()
      elseif(NOT name MATCHES "^[a-z_]+$")
        fail(${file} "${line}" "game code includes only the C++ library and the project's headers")
      endif()
      continue()
    endif()
    string(REGEX MATCH "^[a-z]+/" folder "${name}")
    string(REGEX REPLACE "/$" "" folder "${folder}")
    list(FIND layers "${folder}" rank)
    if(rank EQUAL -1)
      fail(${file} "${line}" "names no folder of the game")
    elseif(rank GREATER own_rank)
      fail(${file} "${line}" "${own}/ lies below ${folder}/ and may not include it")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Includes across the layers:\n${failures}")
endif()
