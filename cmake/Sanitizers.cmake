set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
if(TARVOLIN_SANITIZE)
  add_compile_options(-fsanitize=${TARVOLIN_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${TARVOLIN_SANITIZE})
  if(TARVOLIN_SANITIZE MATCHES "undefined")
    # Undefined behaviour fails the test that meets it instead of printing a line.
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()
if(TARVOLIN_BUILD_FUZZ)
  # Every library the targets link is instrumented for coverage, not only the
  # targets' own files: libFuzzer steers by the edges of the parsers it calls.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
