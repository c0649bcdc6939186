# shellcheck shell=sh
# Sourced by the test scripts. need_tool TOOL PACKAGE: fails the test, naming
# the tool and the Debian package that has it, when TOOL is not on the PATH.
need_tool() {
  command -v "$1" >/dev/null 2>&1 && return 0
  echo "FAIL: this test needs $1 (Debian package $2), which is not installed"
  exit 1
}
