# Whether a target's code is made at the link (link-time optimisation), and
# where that was asked for: by the target's INTERPROCEDURAL_OPTIMIZATION
# (CMAKE_INTERPROCEDURAL_OPTIMIZATION, a preset's -lto), or by -flto among
# the flags that compile its objects, as a distribution's build flags give
# it (CXXFLAGS, and so CMAKE_CXX_FLAGS, or the build type's flags). The
# last of -flto... and -fno-lto there counts, as for the compiler.
#
# stack_probe_link_time_optimised(TARGET VARIABLE) sets VARIABLE to where
# it was asked for ("INTERPROCEDURAL_OPTIMIZATION", "CMAKE_CXX_FLAGS", ...),
# or empty where the code is made as each object is compiled.
function(stack_probe_link_time_optimised target variable)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  get_target_property(ipo ${target} INTERPROCEDURAL_OPTIMIZATION)
  if(config)
    get_target_property(ipo_config ${target} INTERPROCEDURAL_OPTIMIZATION_${config})
    if(NOT ipo_config STREQUAL "ipo_config-NOTFOUND")
      set(ipo ${ipo_config})
    endif()
  endif()
  if(ipo)
    set(${variable} INTERPROCEDURAL_OPTIMIZATION PARENT_SCOPE)
    return()
  endif()
  get_directory_property(directory_options DIRECTORY ${PROJECT_SOURCE_DIR} COMPILE_OPTIONS)
  get_target_property(target_options ${target} COMPILE_OPTIONS)
  set(where "")
  foreach(source IN ITEMS CMAKE_CXX_FLAGS CMAKE_CXX_FLAGS_${config} directory_options target_options)
    if(NOT DEFINED ${source} OR "${${source}}" MATCHES "NOTFOUND$")
      continue()
    endif()
    separate_arguments(words UNIX_COMMAND "${${source}}")
    foreach(word IN LISTS words)
      if(word MATCHES "^-flto(=.*)?$")
        set(where ${source})
      elseif(word STREQUAL "-fno-lto")
        set(where "")
      endif()
    endforeach()
  endforeach()
  if(where STREQUAL "directory_options")
    set(where "the project's compile options")
  elseif(where STREQUAL "target_options")
    set(where "${target}'s compile options")
  endif()
  set(${variable} "${where}" PARENT_SCOPE)
endfunction()
