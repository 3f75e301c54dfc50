# The game plus one build's backend folders, as every build links it: the portable units in
# velmora_portable, the backend folders' units in velmora_backend, and velmora_core, which every
# program of the build links to get every unit of both.
#
#   velmora_game(BACKEND_DIRS <folder>...        this build's backends: each folder's .cpp files
#                [BACKEND_EXCLUDE <file>...]     units of those folders that stay out (an entry)
#                [BACKEND_EXTRA <file>...]       single units of another folder the backends use
#                [OTHER_BACKENDS <name>...]      folder names of the other builds' backends
#                [PORTABLE_EXCLUDE <file>...])   portable units this build replaces
#
# Files are named from the repository root. BACKEND_DIRS is also set for the caller, for the include
# check. New files are picked up on the next build.
function(velmora_game)
  cmake_parse_arguments(PARSE_ARGV 0 GAME "" "" "BACKEND_DIRS;BACKEND_EXCLUDE;BACKEND_EXTRA;OTHER_BACKENDS;PORTABLE_EXCLUDE")

  set(backend_globs)
  foreach(dir ${GAME_BACKEND_DIRS})
    list(APPEND backend_globs ${dir}/*.cpp)
  endforeach()
  file(GLOB_RECURSE backend_sources CONFIGURE_DEPENDS ${backend_globs})
  foreach(file ${GAME_BACKEND_EXCLUDE})
    list(REMOVE_ITEM backend_sources ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  foreach(file ${GAME_BACKEND_EXTRA})
    list(APPEND backend_sources ${CMAKE_SOURCE_DIR}/${file})
  endforeach()

  # Every other .cpp of the game's folders except the process entry.
  file(GLOB_RECURSE portable_sources CONFIGURE_DEPENDS
    core/*.cpp app/*.cpp scenes/*.cpp objects/*.cpp puzzle/*.cpp input/*.cpp render/*.cpp audio/*.cpp
    editor/*.cpp platform/*.cpp data/*.cpp)
  list(REMOVE_ITEM portable_sources ${CMAKE_SOURCE_DIR}/app/main.cpp ${backend_sources})
  foreach(file ${GAME_BACKEND_EXCLUDE} ${GAME_PORTABLE_EXCLUDE})
    list(REMOVE_ITEM portable_sources ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  if(GAME_OTHER_BACKENDS)
    list(JOIN GAME_OTHER_BACKENDS "|" other)
    list(FILTER portable_sources EXCLUDE REGEX "/(${other})/")
  endif()

  # Object libraries, so that every unit is linked into each program that uses them. The portable game
  # has only the repository root on its include path: every include names its folder.
  add_library(velmora_portable OBJECT ${portable_sources})
  target_include_directories(velmora_portable PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(velmora_portable PRIVATE ${VELMORA_WARNINGS})
  # The map sources are written by the editor in a fixed text; their switch leaves the closing enumerator out.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/data/gameMap_dataFile.cpp PROPERTIES COMPILE_OPTIONS -Wno-switch)

  add_library(velmora_backend OBJECT ${backend_sources})
  target_include_directories(velmora_backend PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(velmora_backend PRIVATE ${VELMORA_WARNINGS})

  add_library(velmora_core INTERFACE)
  target_link_libraries(velmora_core INTERFACE velmora_portable velmora_backend
    $<TARGET_OBJECTS:velmora_portable> $<TARGET_OBJECTS:velmora_backend>)

  set(VELMORA_BACKEND_DIRS ${GAME_BACKEND_DIRS} PARENT_SCOPE)
endfunction()
