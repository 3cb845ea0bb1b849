# Precompiled headers. Most of what one of our files costs the compiler is not
# its own code but the headers every file parses again: the C++20 standard
# library (<algorithm> alone brings the ranges, some 100,000 lines a file), Qt
# Widgets and GoogleTest. They are parsed once into a precompiled header, chosen
# by what a target links: the standard library for every target, Qt's common
# headers for one that links Qt, GoogleTest for a test program; targets that
# compile alike share one (see below).
option(TARVOLIN_PCH "Precompile the standard, Qt and GoogleTest headers" ON)

set(TARVOLIN_PCH_STD
    <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <filesystem> <fstream> <functional>
    <map> <memory> <mutex> <optional> <set> <span> <sstream> <string> <string_view> <thread>
    <unordered_map> <utility> <variant> <vector>)
set(TARVOLIN_PCH_QT
    <QApplication> <QComboBox> <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QMouseEvent>
    <QObject> <QPainter> <QPixmap> <QPointer> <QString> <QTimer> <QTreeWidget> <QWidget>)
set(TARVOLIN_PCH_QTEST <QSignalSpy> <QTest>)
set(TARVOLIN_PCH_GTEST <gmock/gmock.h> <gtest/gtest.h>)

# Everything whose compile usage reaches `target`: what it links, and what those
# pass on to their users (a static library's private links are link-only).
function(_tarvolin_link_closure target out)
  get_target_property(queue ${target} LINK_LIBRARIES)
  if(NOT queue)
    set(queue "")
  endif()
  set(seen "")
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen OR t MATCHES "^\\$<")
      continue()
    endif()
    # Imported targets (Qt's, GoogleTest's) are seen only in the folder that found
    # them: their names count, their own links are not needed.
    list(APPEND seen ${t})
    if(TARGET ${t})
      get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
      if(iface)
        list(APPEND queue ${iface})
      endif()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_tarvolin_join_group target)
  get_target_property(type ${target} TYPE)
  get_target_property(imported ${target} IMPORTED)
  if(imported OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  if(NOT sources MATCHES "\\.cpp")
    return()
  endif()
  _tarvolin_link_closure(${target} closure)
  set(headers ${TARVOLIN_PCH_STD})
  if(closure MATCHES "Qt6::Widgets")
    list(APPEND headers ${TARVOLIN_PCH_QT})
  endif()
  if(closure MATCHES "Qt6::Test")
    list(APPEND headers ${TARVOLIN_PCH_QTEST})
  endif()
  if(closure MATCHES "GTest::")
    list(APPEND headers ${TARVOLIN_PCH_GTEST})
  endif()
  # With GCC the targets that would parse the same headers the same way share one
  # precompiled header: the first of them makes it. GCC refuses a header made
  # with another -fPIC/-fPIE (Qt asks for the one of the target's kind), or with
  # a macro defined otherwise: every -D of the maker must be the user's too, and
  # the user may add none the headers test (-pthread's _REENTRANT, -Wpedantic's
  # __cpp_runtime_arrays). So the group is the headers, the target's own options
  # and definitions, and every imported library that can bring its own (Qt's,
  # pkg-config's, Threads, fmt). Clang checks more options against the header
  # (the sanitizers among them) and fails outright: one per target.
  get_target_property(options ${target} COMPILE_OPTIONS)
  get_target_property(definitions ${target} COMPILE_DEFINITIONS)
  set(flavour ${options} ${definitions})
  foreach(lib IN LISTS closure)
    if(lib MATCHES "::")
      list(APPEND flavour ${lib})
    endif()
  endforeach()
  if(closure MATCHES "Qt6::")
    list(APPEND flavour ${type})
  endif()
  list(SORT flavour)
  string(JOIN "," group ${headers} ${flavour})
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    string(APPEND group ",${target}")
  endif()
  string(MD5 group "${group}")
  # What the compiler sees: a unity build compiles its files in batches.
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources files)
  get_target_property(unity ${target} UNITY_BUILD)
  get_target_property(batch ${target} UNITY_BUILD_BATCH_SIZE)
  if(unity AND batch)
    math(EXPR files "(${files} + ${batch} - 1) / ${batch}")
  endif()
  get_property(members GLOBAL PROPERTY TARVOLIN_PCH_MEMBERS_${group})
  if(NOT members)
    set_property(GLOBAL APPEND PROPERTY TARVOLIN_PCH_GROUPS ${group})
    set_property(GLOBAL PROPERTY TARVOLIN_PCH_HEADERS_${group} ${headers})
    set_property(GLOBAL PROPERTY TARVOLIN_PCH_FILES_${group} 0)
  endif()
  set_property(GLOBAL APPEND PROPERTY TARVOLIN_PCH_MEMBERS_${group} ${target})
  get_property(total GLOBAL PROPERTY TARVOLIN_PCH_FILES_${group})
  math(EXPR total "${total} + ${files}")
  set_property(GLOBAL PROPERTY TARVOLIN_PCH_FILES_${group} ${total})
endfunction()

# A precompiled header costs about what parsing its headers costs one file, so a
# group that compiles fewer files than this gains nothing from it.
set(TARVOLIN_PCH_MIN_FILES 3)

function(_tarvolin_collect dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    _tarvolin_join_group(${t})
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    _tarvolin_collect(${d})
  endforeach()
endfunction()

# Gives every C++ target below `dir` its precompiled header, made by the first
# target of its group and reused by the others; call once, after every target is
# defined.
function(tarvolin_precompile_all dir)
  if(NOT TARVOLIN_PCH)
    return()
  endif()
  _tarvolin_collect(${dir})
  get_property(groups GLOBAL PROPERTY TARVOLIN_PCH_GROUPS)
  foreach(group IN LISTS groups)
    get_property(files GLOBAL PROPERTY TARVOLIN_PCH_FILES_${group})
    if(files LESS TARVOLIN_PCH_MIN_FILES)
      continue()
    endif()
    get_property(headers GLOBAL PROPERTY TARVOLIN_PCH_HEADERS_${group})
    get_property(members GLOBAL PROPERTY TARVOLIN_PCH_MEMBERS_${group})
    list(POP_FRONT members donor)
    list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
    list(TRANSFORM headers APPEND ">")
    target_precompile_headers(${donor} PRIVATE ${headers})
    foreach(t IN LISTS members)
      set_target_properties(${t} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${donor})
    endforeach()
  endforeach()
endfunction()
