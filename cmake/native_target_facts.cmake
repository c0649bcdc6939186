# A build without a toolchain file on a machine of another target than the
# list's native one (a Debian build daemon's, say, on arm64) takes the facts
# of that target from the target's own toolchain file: the settings it gives
# beside its compiler (STACK_PROBE_TARGET_FRAME_FLAGS,
# STACK_PROBE_TARGET_COMPILER_PROBES, STACK_PROBE_TARGET_STACK_GROWS_UP; see
# cmake/options.cmake), so that the levels' frames are built there as the
# cross build builds them. The file is read with its compiler set-up left
# out (STACK_PROBE_TARGET_FACTS_ONLY, cmake/toolchains/shared.cmake) and the
# build's own compiler standing for STACK_PROBE_COMPILER. Sets
# stack_probe_facts_file to the file read, where one was.
set(stack_probe_facts_file "")
if(NOT CMAKE_TOOLCHAIN_FILE)
  include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
  stack_probe_target_field(Toolchain stack_probe_native_toolchain OPTIONAL)
  if(stack_probe_native_toolchain AND NOT stack_probe_native_toolchain STREQUAL "native")
    set(stack_probe_facts_file ${CMAKE_CURRENT_LIST_DIR}/toolchains/${stack_probe_native_toolchain}.cmake)
    function(stack_probe_read_target_facts file)
      set(STACK_PROBE_TARGET_FACTS_ONLY ON)
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set(STACK_PROBE_COMPILER gcc)
      elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        set(STACK_PROBE_COMPILER clang)
      endif()
      include(${file})
      foreach(name IN ITEMS STACK_PROBE_TARGET_FRAME_FLAGS STACK_PROBE_TARGET_COMPILER_PROBES
                            STACK_PROBE_TARGET_STACK_GROWS_UP)
        if(DEFINED ${name})
          set(${name} "${${name}}" PARENT_SCOPE)
        endif()
      endforeach()
    endfunction()
    stack_probe_read_target_facts(${stack_probe_facts_file})
  endif()
endif()
