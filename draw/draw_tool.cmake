# Makes the installed drawing tool, stack-probe-draw, from the source tree's
# draw/draw-stack.sh, draw/probe_lines.awk (the reader of the probe's
# lines) and draw/draw-stack.awk: the same program in one file, the two awk
# files held in the script as one program, the share that of the build, and
# its own name in its messages. Run as
#   cmake -DSOURCE_DIR=... -DSHARE=N -DOUTPUT=FILE -P draw_tool.cmake
file(READ ${SOURCE_DIR}/draw/draw-stack.sh script)
file(READ ${SOURCE_DIR}/draw/probe_lines.awk reader)
file(READ ${SOURCE_DIR}/draw/draw-stack.awk program)
string(PREPEND program "${reader}")

# Replaces what `pattern` matches with `replacement`, and stops if it
# matches nothing: the source tool has changed under this file.
function(rewrite variable pattern replacement)
  if(NOT "${${variable}}" MATCHES "${pattern}")
    message(FATAL_ERROR "draw_tool.cmake: draw/draw-stack.sh no longer holds /${pattern}/")
  endif()
  string(REGEX REPLACE "${pattern}" "${replacement}" rewritten "${${variable}}")
  set(${variable} "${rewritten}" PARENT_SCOPE)
endfunction()

rewrite(script "\nshare=\\$\\(sed [^\n]*\n" "\nshare=${SHARE}\n")
rewrite(script "\n[^\n]*states no BALLASTS_PER_STACK[^\n]*\n" "\n")
# The awk program as one single-quoted word.
string(REPLACE "'" "'\\''" program "${program}")
string(REPLACE "\\" "\\\\" program "${program}")
rewrite(script "-f \"\\$here/probe_lines.awk\" -f \"\\$here/draw-stack.awk\"" "'${program}'")
rewrite(script "sh draw/draw-stack.sh" "stack-probe-draw")
rewrite(script "draw-stack: " "stack-probe-draw: ")
file(WRITE ${OUTPUT}.new "${script}")
file(CHMOD ${OUTPUT}.new PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                     WORLD_READ WORLD_EXECUTE)
file(RENAME ${OUTPUT}.new ${OUTPUT})
