# Tests that build every release artefact of every target into dist/ with
# tools/dist.sh, and then build the release tarball alone in a new folder
# and check both trees' artefacts with tools/check-dist.sh (tests/distcheck.sh),
# and build dist/'s Debian source package in a clean Debian 12 root (of the
# machine's architecture, and of each other one it runs natively) and run
# its autopkgtest there (tests/clean_room_build.sh).
if(NOT STACK_PROBE_ARTEFACTS)
  return()
endif()

add_test(NAME release_artefacts_built COMMAND bash ${PROJECT_SOURCE_DIR}/tools/dist.sh)
add_test(NAME release_artefacts_distcheck COMMAND bash ${PROJECT_SOURCE_DIR}/tests/distcheck.sh)
set_tests_properties(release_artefacts_built PROPERTIES FIXTURES_SETUP release_artefacts)
set_tests_properties(release_artefacts_distcheck PROPERTIES FIXTURES_REQUIRED release_artefacts TIMEOUT 3000)

file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^[^ ]+ \\(([^)]+)\\)")
  message(FATAL_ERROR "debian/changelog's first line names no version: ${changelog_top}")
endif()
set(dsc ${PROJECT_SOURCE_DIR}/dist/${PROJECT_NAME}_${CMAKE_MATCH_1}.dsc)
add_test(NAME release_artefacts_clean_room
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/clean_room_build.sh ${dsc} ${PROJECT_BINARY_DIR}/clean-room)
set_tests_properties(release_artefacts_clean_room PROPERTIES FIXTURES_REQUIRED release_artefacts TIMEOUT 1200)
# Natively too, in a root of each other architecture whose programs run
# here without an emulator (the list's targets that run natively): i386 on
# amd64, as i386's build daemons build it.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE machine_arch
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
# They run natively on the native target's machine alone.
execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/targets.sh --where Toolchain native
                OUTPUT_VARIABLE native_target OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/targets.sh Debian-Arch ${native_target}
                OUTPUT_VARIABLE native_arch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/targets.sh --where Runs native
                OUTPUT_VARIABLE native_targets OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" native_targets "${native_targets}")
foreach(target IN LISTS native_targets)
  execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/targets.sh Debian-Arch ${target}
                  OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(machine_arch STREQUAL native_arch AND arch AND NOT arch STREQUAL "-" AND NOT arch STREQUAL machine_arch)
    add_test(NAME release_artefacts_clean_room_${arch}
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/clean_room_build.sh ${dsc}
                     ${PROJECT_BINARY_DIR}/clean-room-${arch} ${arch})
    set_tests_properties(release_artefacts_clean_room_${arch} PROPERTIES FIXTURES_REQUIRED release_artefacts
                                                                         TIMEOUT 1200)
  endif()
endforeach()
