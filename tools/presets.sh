#!/bin/sh
# Writes CMakePresets.json from the list of targets (cmake/targets.txt) and
# the build machine's own configurations (cmake/configurations.txt).
#
#   sh tools/presets.sh           writes CMakePresets.json
#   sh tools/presets.sh --check   fails, showing the difference, where the
#                                 committed CMakePresets.json is not what
#                                 this would write
#
# Every configuration gets a configure, a build and a workflow preset, and a
# test preset where it has tests. A cross target NAME gets NAME (Release,
# with tests) and NAME-release (without), over its toolchain file, with its
# compiler chosen by STACK_PROBE_COMPILER; those whose programs run under
# Wine repeat a failed test once. The native target gets the configurations.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)

generate() {
  awk '
    function q(text) { gsub(/\\/, "\\\\", text); gsub(/"/, "\\\"", text); return "\"" text "\"" }
    # One preset: "name" first, then the fields added with put(), in order.
    function start(name) { fields = 0; put("name", q(name)) }
    function put(key, value) { keys[++fields] = key; values[fields] = value }
    function finish(kind,   i, text) {
      text = "    {\n"
      for (i = 1; i <= fields; i++)
        text = text "      " q(keys[i]) ": " values[i] (i < fields ? "," : "") "\n"
      out[kind] = out[kind] (out[kind] == "" ? "" : ",\n") text "    }"
    }
    # A paragraph read: its fields in f[], its Cache lines in cache[1..caches].
    function paragraph_done() {
      if (f["Preset"] != "") configuration()
      if (f["Target"] != "" && f["Toolchain"] != "native") target()
      split("", f); caches = 0
    }
    function cache_object(   i, text, name, value) {
      text = ""
      for (i = 1; i <= caches; i++) {
        name = cache[i]; sub(/=.*/, "", name)
        value = cache[i]; sub(/^[^=]*=/, "", value)
        text = text (text == "" ? "" : ", ") q(name) ": " q(value)
      }
      return "{" text "}"
    }
    function build_and_workflow(name, description, tested, build_target) {
      start(name); put("configurePreset", q(name)); put("inherits", q("build-base"))
      if (build_target != "") put("targets", "[" q(build_target) "]")
      finish("build")
      start(name); put("displayName", q(description))
      put("steps", "[{\"type\": \"configure\", \"name\": " q(name) "}, {\"type\": \"build\", \"name\": " q(name) "}" \
          (tested ? ", {\"type\": \"test\", \"name\": " q(name) "}" : "") "]")
      finish("workflow")
    }
    function configuration(   name, tested, execution) {
      name = f["Preset"]
      tested = f["Tests"] == "yes"
      start(name); put("displayName", q(f["Description"]))
      if (f["Compiler"] == "default") put("binaryDir", q("${sourceDir}/build/" name))
      else put("inherits", q(f["Compiler"]))
      put("cacheVariables", cache_object())
      finish("configure")
      build_and_workflow(name, f["Description"], tested, f["Build-Target"])
      if (!tested) return
      start(name); put("configurePreset", q(name)); put("inherits", q("test-base"))
      if (f["Test-Filter"] != "") put("filter", "{\"include\": {\"name\": " q(f["Test-Filter"]) "}}")
      if (f["Test-Timeout"] != "") put("execution", "{\"timeout\": " f["Test-Timeout"] "}")
      if (f["Test-Locale"] != "") put("environment", "{\"LC_ALL\": " q(f["Test-Locale"]) "}")
      finish("test")
    }
    function target(   name, described, runs, release) {
      name = f["Target"]
      runs = f["Runs"] == "native" ? "tests run natively" : f["Runs"] == "kernel" ? "tests under its own kernel" : "tests under " f["Runs"]
      described = name ": " f["Description"] " (" f["Compiler"] ", " runs ")"
      start(name); put("displayName", q(described)); put("inherits", q("base"))
      put("toolchainFile", q("${sourceDir}/cmake/toolchains/" f["Toolchain"] ".cmake"))
      put("cacheVariables", "{" q("CMAKE_BUILD_TYPE") ": " q("Release") ", " q("STACK_PROBE_COMPILER") ": " q(f["Compiler"]) "}")
      finish("configure")
      build_and_workflow(name, described, 1, "")
      start(name); put("configurePreset", q(name)); put("inherits", q("test-base"))
      if (f["Runs"] == "wine")
        put("execution", "{\"jobs\": 4, \"timeout\": " TEST_TIMEOUT ", \"repeat\": {\"mode\": \"until-pass\", \"count\": 2}}")
      finish("test")
      release = name "-release"
      described = name ": " f["Description"] ", Release build of the probe alone, no tests"
      start(release); put("displayName", q(described)); put("inherits", q(name))
      put("cacheVariables", "{" q("BUILD_TESTING") ": " q("OFF") "}")
      finish("configure")
      build_and_workflow(release, described, 0, "")
    }
    BEGIN {
      # The seconds a test may take where its configuration gives no other
      # bound: a bound for a test that hangs, not for a slow machine. On 2
      # cores that stress-ng kept busy, running 4 tests at once, the slowest
      # test took 259 s in one run and 421 s in another (a clang-tidy of a
      # GoogleTest suite); this is 7 times the slower.
      TEST_TIMEOUT = 3000
      start("base"); put("hidden", "true"); put("binaryDir", q("${sourceDir}/build/${presetName}"))
      put("cacheVariables", "{\"STACK_PROBE_WERROR\": \"ON\"}"); finish("configure")
      start("gcc"); put("hidden", "true"); put("inherits", q("base"))
      put("cacheVariables", "{\"CMAKE_CXX_COMPILER\": \"g++\"}"); finish("configure")
      start("clang"); put("hidden", "true"); put("inherits", q("base"))
      put("cacheVariables", "{\"CMAKE_CXX_COMPILER\": \"clang++\"}"); finish("configure")
      start("build-base"); put("hidden", "true"); put("configurePreset", q("release")); put("jobs", 4)
      finish("build")
      start("test-base"); put("hidden", "true"); put("configurePreset", q("release"))
      put("output", "{\"outputOnFailure\": true}"); put("execution", "{\"jobs\": 4, \"timeout\": " TEST_TIMEOUT "}")
      finish("test")
    }
    FNR == 1 && NR != 1 { paragraph_done() }
    /^#/ { next }
    /^[[:space:]]*$/ { paragraph_done(); next }
    {
      key = $0; sub(/:.*/, "", key)
      value = $0; sub(/^[^:]*:[[:space:]]*/, "", value); sub(/[[:space:]]+$/, "", value)
      if (key == "Cache") cache[++caches] = value
      else f[key] = value
    }
    END {
      paragraph_done()
      print "{"
      print "  \"version\": 6,"
      print "  \"cmakeMinimumRequired\": {\"major\": 3, \"minor\": 25, \"patch\": 0},"
      print "  \"configurePresets\": [\n" out["configure"] "\n  ],"
      print "  \"buildPresets\": [\n" out["build"] "\n  ],"
      print "  \"testPresets\": [\n" out["test"] "\n  ],"
      print "  \"workflowPresets\": [\n" out["workflow"] "\n  ]"
      print "}"
    }
  ' "$root/cmake/configurations.txt" "$root/cmake/targets.txt"
}

case ${1:-} in
"")
  generate >"$root/CMakePresets.json.new"
  mv "$root/CMakePresets.json.new" "$root/CMakePresets.json"
  ;;
--check)
  written=$(mktemp)
  trap 'rm -f "$written"' EXIT
  generate >"$written"
  if ! cmp -s "$written" "$root/CMakePresets.json"; then
    echo "CMakePresets.json is not what tools/presets.sh writes from cmake/targets.txt and" \
      "cmake/configurations.txt; run: sh tools/presets.sh" >&2
    diff -u "$root/CMakePresets.json" "$written" | head -n 40 >&2
    exit 1
  fi
  ;;
*)
  echo "usage: sh tools/presets.sh [--check]" >&2
  exit 2
  ;;
esac
