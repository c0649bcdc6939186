# Keeps the build's own directories out of what it makes, so that two builds
# of the same sources in different places give the same bytes. Build times
# come from SOURCE_DATE_EPOCH, which tools/dist.sh sets to the release's date.
# An RPM build keeps the paths (STACK_PROBE_MAP_PATHS=OFF): rpmbuild builds
# in a fixed folder, and its debugedit finds the sources by those paths, for
# the debugsource package, and rewrites them to where that package puts them.
if(MSVC)
  return()
endif()
if(STACK_PROBE_MAP_PATHS)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                      -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
endif()
# GNU ld stamps Windows images with the link time unless told not to (or
# given SOURCE_DATE_EPOCH).
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
