# A build tree keeps what its first configuration made of the toolchain
# file's settings: the cached options they are the defaults of, CMake's
# flags from its *_INIT values. So that a toolchain file (or any file it
# includes), or an option's default, changed after that never builds with
# the old settings unseen, each configuration compares those settings with
# the ones the tree was made with and stops, naming the file and what
# changed, where they differ. The build runs the configuration again by
# itself when any file it read, the toolchain file's includes too, changes.
block()
set(settings ${stack_probe_toolchain_settings} stack_probe_default_frame_flags
    stack_probe_default_touch_pages)
list(REMOVE_ITEM settings STACK_PROBE_EMULATOR)
get_cmake_property(names VARIABLES)
list(FILTER names INCLUDE REGEX "^CMAKE_[A-Z_]*FLAGS[A-Z_]*_INIT$")
list(APPEND settings ${names})
list(SORT settings)
set(now "")
# CMake puts the environment's CXXFLAGS before its CXX flags' *_INIT value
# and LDFLAGS after its link flags' at every configuration, though a tree
# keeps the flags of its first: what the environment says is left out, so
# that a configuration under other CXXFLAGS or LDFLAGS goes on as CMake's
# own does.
set(from_environment_before "$ENV{CXXFLAGS} ")
set(from_environment_after " $ENV{LDFLAGS}")
string(LENGTH "${from_environment_before}" before_length)
string(LENGTH "${from_environment_after}" after_length)
foreach(name IN LISTS settings)
  if(DEFINED ${name})
    set(value "${${name}}")
    string(LENGTH "${value}" length)
    if(name STREQUAL "CMAKE_CXX_FLAGS_INIT" AND length GREATER_EQUAL before_length)
      string(SUBSTRING "${value}" 0 ${before_length} start)
      if(start STREQUAL from_environment_before)
        string(SUBSTRING "${value}" ${before_length} -1 value)
      endif()
    elseif(name MATCHES "^CMAKE_(EXE|SHARED|MODULE)_LINKER_FLAGS_INIT$" AND length GREATER_EQUAL after_length)
      math(EXPR at "${length} - ${after_length}")
      string(SUBSTRING "${value}" ${at} -1 end)
      if(end STREQUAL from_environment_after)
        string(SUBSTRING "${value}" 0 ${at} value)
      endif()
    endif()
    string(REPLACE ";" " " value "${value}")
    list(APPEND now "${name}=${value}")
  endif()
endforeach()
if(DEFINED CACHE{stack_probe_tree_settings} AND NOT now STREQUAL stack_probe_tree_settings)
  set(changed "")
  set(before "${stack_probe_tree_settings}")
  set(after "${now}")
  foreach(line IN LISTS before)
    if(NOT line IN_LIST after)
      string(APPEND changed "\n  was: ${line}")
    endif()
  endforeach()
  foreach(line IN LISTS after)
    if(NOT line IN_LIST before)
      string(APPEND changed "\n  now: ${line}")
    endif()
  endforeach()
  if(CMAKE_TOOLCHAIN_FILE)
    set(file "${CMAKE_TOOLCHAIN_FILE} (or a file it includes)")
  elseif(stack_probe_facts_file)
    set(file "${stack_probe_facts_file} (or a file it includes), or ${PROJECT_SOURCE_DIR}/cmake/options.cmake,")
  else()
    set(file "${PROJECT_SOURCE_DIR}/cmake/options.cmake")
  endif()
  # The *_INIT flags come from the compiler's defaults and from the Release
  # flags' file as well.
  if(changed MATCHES "_INIT=")
    string(APPEND file ", or ${PROJECT_SOURCE_DIR}/cmake/release_flags.cmake,")
  endif()
  message(FATAL_ERROR
    "${file} has changed since ${PROJECT_BINARY_DIR} was configured, and the tree would "
    "build with the settings it was made with. Start a fresh tree: remove "
    "${PROJECT_BINARY_DIR} and configure again. What changed:${changed}")
endif()
set(stack_probe_tree_settings "${now}" CACHE INTERNAL
    "The toolchain's settings and the options' defaults this tree was configured with")
endblock()
