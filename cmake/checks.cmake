# Tests that hold the sources to the committed .clang-format and .clang-tidy
# and to cppcheck. They read compile_commands.json, so configure with clang.
option(STACK_PROBE_CHECKS "Add tests that run clang-format, clang-tidy and cppcheck" OFF)
if(NOT STACK_PROBE_CHECKS)
  return()
endif()

find_program(CLANG_FORMAT_PROGRAM clang-format REQUIRED)
find_program(RUN_CLANG_TIDY_PROGRAM run-clang-tidy REQUIRED)
find_program(CPPCHECK_PROGRAM cppcheck REQUIRED)

set(source_dirs probe text platform tests bench)
list(TRANSFORM source_dirs PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE source_paths)
list(JOIN source_dirs "|" source_dirs_pattern)
set(source_globs ${source_paths})
list(TRANSFORM source_globs APPEND /*.[ch]pp)
file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${source_globs})

add_test(NAME format COMMAND ${CLANG_FORMAT_PROGRAM} --dry-run -Werror ${sources})
add_test(NAME clang_tidy
         COMMAND ${RUN_CLANG_TIDY_PROGRAM} -quiet -p ${PROJECT_BINARY_DIR}
                 "${PROJECT_SOURCE_DIR}/(${source_dirs_pattern})/")
# useStlAlgorithm only suggests another style of loop.
add_test(NAME cppcheck
         COMMAND ${CPPCHECK_PROGRAM} --enable=warning,style,performance,portability --std=c++20
                 --library=googletest --error-exitcode=1 --inline-suppr --quiet
                 --suppress=missingIncludeSystem --suppress=useStlAlgorithm
                 -I ${PROJECT_SOURCE_DIR} -I ${PROJECT_SOURCE_DIR}/tests
                 -DSTACK_PROBE_RESERVATION=${STACK_PROBE_RESERVATION} -D__GNUC__ -D__linux__
                 ${source_paths})
