# Tests that hold the sources to the committed .clang-format and .clang-tidy
# and to cppcheck. clang-tidy reads compile_commands.json, so configure with
# clang. Each check is given its files by name; a check with no file to look
# at stops the configuration.
if(NOT STACK_PROBE_CHECKS)
  return()
endif()

find_program(CLANG_FORMAT_PROGRAM clang-format REQUIRED)
find_program(CLANG_TIDY_PROGRAM clang-tidy REQUIRED)
find_program(CPPCHECK_PROGRAM cppcheck REQUIRED)

# Every source file of the project's own folders, built here or not.
set(source_dirs probe text platform tests bench)
set(source_globs "")
foreach(dir IN LISTS source_dirs)
  list(APPEND source_globs ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.hpp)
endforeach()
file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${source_globs})
set(cpp_sources ${sources})
list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")

# The .cpp files that this configuration compiles, which are the ones in
# compile_commands.json, taken from the targets of the project's folders.
set(compiled_sources "")
get_property(project_dirs DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
foreach(dir IN LISTS project_dirs)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(target_sources ${target} SOURCES)
    list(FILTER target_sources INCLUDE REGEX "\\.cpp$")
    foreach(source IN LISTS target_sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
      list(APPEND compiled_sources ${source})
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES compiled_sources)

foreach(list_name IN ITEMS sources cpp_sources compiled_sources)
  if(NOT ${list_name})
    message(FATAL_ERROR "STACK_PROBE_CHECKS: no files in ${list_name} under ${PROJECT_SOURCE_DIR}")
  endif()
endforeach()

add_test(NAME format COMMAND ${CLANG_FORMAT_PROGRAM} --dry-run -Werror ${sources})
# One test per file, so that ctest runs them side by side and names the file
# that fails.
foreach(source IN LISTS compiled_sources)
  cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE name)
  add_test(NAME clang_tidy/${name}
           COMMAND ${CLANG_TIDY_PROGRAM} --quiet -p ${PROJECT_BINARY_DIR} ${source})
endforeach()
# useStlAlgorithm only suggests another style of loop.
add_test(NAME cppcheck
         COMMAND ${CPPCHECK_PROGRAM} --enable=warning,style,performance,portability --std=c++20
                 --library=googletest --error-exitcode=1 --inline-suppr --quiet
                 --suppress=missingIncludeSystem --suppress=useStlAlgorithm
                 -I ${PROJECT_SOURCE_DIR} -I ${PROJECT_SOURCE_DIR}/tests
                 -DSTACK_PROBE_RESERVATION=${STACK_PROBE_RESERVATION}
                 -DSTACK_PROBE_TOUCH_PAGES=$<BOOL:${STACK_PROBE_TOUCH_PAGES}>
                 -DSTACK_PROBE_STACK_GROWS_UP=$<BOOL:${STACK_PROBE_TARGET_STACK_GROWS_UP}>
                 -D__GNUC__ -D__linux__
                 ${cpp_sources})
