# tarvolin_check_layers(<name> DIR <folder> COMMENT <text> COMMAND <check...> TARGETS <libraries...>)
# Runs the include-order check COMMAND whenever a file below DIR, the check
# script or the calling CMakeLists changes, before any of TARGETS is built, so
# that an include against the order fails the build.
function(tarvolin_check_layers name)
  cmake_parse_arguments(ARG "" "DIR;COMMENT" "COMMAND;TARGETS" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${ARG_DIR}/*.h ${ARG_DIR}/*.cpp)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.checked)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${ARG_COMMAND}
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                     DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/CheckCoreLayers.cmake
                             ${CMAKE_CURRENT_LIST_FILE}
                     COMMENT "${ARG_COMMENT}")
  add_custom_target(${name} ALL DEPENDS ${stamp})
  foreach(target IN LISTS ARG_TARGETS)
    add_dependencies(${target} ${name})
  endforeach()
endfunction()
