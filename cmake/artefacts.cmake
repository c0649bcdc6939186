# Tests that build every release artefact of every target into dist/ with
# tools/dist.sh and then check them with tools/check-dist.sh
# (STACK_PROBE_ARTEFACTS).
if(NOT STACK_PROBE_ARTEFACTS)
  return()
endif()

add_test(NAME release_artefacts_built COMMAND bash ${PROJECT_SOURCE_DIR}/tools/dist.sh)
add_test(NAME release_artefacts_checked COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check-dist.sh)
set_tests_properties(release_artefacts_built PROPERTIES FIXTURES_SETUP release_artefacts)
set_tests_properties(release_artefacts_checked PROPERTIES FIXTURES_REQUIRED release_artefacts)
