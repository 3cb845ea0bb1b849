# Warnings for our own targets only; third-party headers come in as SYSTEM.
function(tarvolin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  # GCC 12's optimiser reports overlaps and out-of-bounds copies inside libstdc++'s
  # own std::string and std::vector code when it inlines them at -O2 (GCC bugs
  # 105329, 105651, 107852); they point into the standard headers, not at our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-array-bounds)
  endif()
endfunction()
