#!/bin/sh
# scripts/run.sh must start the program where the build puts it: a target that
# moves to another folder would otherwise leave the first command of the
# README failing with "No such file or directory".
# Usage: run_script_test.sh RUN_SH PROGRAM_PATH_IN_ITS_BUILD_FOLDER
run_sh=$1
program=$2
if grep -q "^exec build/release/$program " "$run_sh"; then
  exit 0
fi
echo "$run_sh does not start build/release/$program:" >&2
grep -n "exec" "$run_sh" >&2
exit 1
