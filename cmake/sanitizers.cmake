# AddressSanitizer and UndefinedBehaviorSanitizer for every target
# (STACK_PROBE_SANITIZE). A sanitized build tests the text library only:
# the sanitizers' own stack use and fault handling would change what the
# probe measures.

if(STACK_PROBE_SANITIZE)
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
  add_compile_options(${sanitizers} -fno-omit-frame-pointer)
  add_link_options(${sanitizers})
endif()
