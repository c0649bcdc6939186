# AddressSanitizer and UndefinedBehaviorSanitizer for every target, and the
# libFuzzer target's option. A sanitized build tests the text library only:
# the sanitizers' own stack use and fault handling would change what the
# probe measures.
option(STACK_PROBE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(STACK_PROBE_FUZZ "Build the text library's libFuzzer target (clang)" OFF)
set(STACK_PROBE_FUZZ_SECONDS 30 CACHE STRING "How long the fuzzing test runs")

if(STACK_PROBE_SANITIZE)
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
  add_compile_options(${sanitizers} -fno-omit-frame-pointer)
  add_link_options(${sanitizers})
endif()
