# cmake -P script: writes the man page of one program from its own --help, so the
# page never drifts from the program.
#   -DPROGRAM=name -DBIN_DIR=dir -DOUTPUT=file.1 -DNAME="one-line description"
#   -DVERSION=x.y.z -DHELP2MAN=path -DEPOCH=seconds [-DHELP_OPTION=--help-all]
# Writes OUTPUT.gz (gzip -n, so the bytes depend on the program only).
# The program runs by bare name from BIN_DIR on PATH, so its usage line names the
# program and not the build folder. It runs with private XDG folders and the
# offscreen Qt platform: a window program must answer --help without a display
# and without meeting a running copy of itself. A program that does not answer
# --help with status 0 within the time limit gets no page (OUTPUT is removed).
foreach(v PROGRAM BIN_DIR OUTPUT NAME VERSION HELP2MAN EPOCH)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "ManPage.cmake: ${v} is not set")
  endif()
endforeach()
if(NOT HELP_OPTION)
  set(HELP_OPTION --help)
endif()

get_filename_component(out_dir "${OUTPUT}" DIRECTORY)
set(scratch "${out_dir}/.${PROGRAM}.home")
file(REMOVE_RECURSE "${scratch}")
file(MAKE_DIRECTORY "${scratch}/config" "${scratch}/data" "${scratch}/runtime")
file(CHMOD "${scratch}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(env
  "PATH=${BIN_DIR}:$ENV{PATH}" "HOME=${scratch}" "XDG_CONFIG_HOME=${scratch}/config"
  "XDG_DATA_HOME=${scratch}/data" "XDG_RUNTIME_DIR=${scratch}/runtime"
  QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "SOURCE_DATE_EPOCH=${EPOCH}")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${env} ${PROGRAM} ${HELP_OPTION}
  RESULT_VARIABLE help_status OUTPUT_QUIET ERROR_QUIET TIMEOUT 10)
if(NOT help_status STREQUAL "0")
  file(REMOVE "${OUTPUT}" "${OUTPUT}.gz")
  file(REMOVE_RECURSE "${scratch}")
  message(STATUS "${PROGRAM} does not answer ${HELP_OPTION} (${help_status}): no man page")
  return()
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${env} ${HELP2MAN} --no-info --no-discard-stderr
          --help-option=${HELP_OPTION} --version-string=${VERSION} --name=${NAME}
          --section=1 --output=${OUTPUT} ${PROGRAM}
  RESULT_VARIABLE status TIMEOUT 30)
file(REMOVE_RECURSE "${scratch}")
if(NOT status STREQUAL "0")
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "help2man failed for ${PROGRAM} (${status})")
endif()
execute_process(COMMAND gzip -9 -n -f "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "gzip failed for ${OUTPUT}")
endif()
