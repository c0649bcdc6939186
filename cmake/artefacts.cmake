# Tests that build every release artefact of every target into dist/ with
# tools/dist.sh, and then build the release tarball alone in a new folder
# and check both trees' artefacts with tools/check-dist.sh (tests/distcheck.sh),
# and build dist/'s Debian source package in a clean Debian 12 root and run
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
add_test(NAME release_artefacts_clean_room
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/clean_room_build.sh
                 ${PROJECT_SOURCE_DIR}/dist/${PROJECT_NAME}_${CMAKE_MATCH_1}.dsc ${PROJECT_BINARY_DIR}/clean-room)
set_tests_properties(release_artefacts_clean_room PROPERTIES FIXTURES_REQUIRED release_artefacts TIMEOUT 1200)
