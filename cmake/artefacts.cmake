# Tests that build every release artefact of every target into dist/ with
# tools/dist.sh, and then build the release tarball alone in a new folder
# and check both trees' artefacts with tools/check-dist.sh (tests/distcheck.sh).
if(NOT STACK_PROBE_ARTEFACTS)
  return()
endif()

add_test(NAME release_artefacts_built COMMAND bash ${PROJECT_SOURCE_DIR}/tools/dist.sh)
add_test(NAME release_artefacts_distcheck COMMAND bash ${PROJECT_SOURCE_DIR}/tests/distcheck.sh)
set_tests_properties(release_artefacts_built PROPERTIES FIXTURES_SETUP release_artefacts)
set_tests_properties(release_artefacts_distcheck PROPERTIES FIXTURES_REQUIRED release_artefacts TIMEOUT 3000)
