#!/bin/sh
# Formats every manual page of the build as man does and fails on any warning of groff; checks
# that mandb can read the NAME section of each. Skipped (77) where groff is not installed.
# Arguments: the directory of the built pages, the programs.
set -eu
pages=$1
shift
command -v groff >/dev/null 2>&1 || { echo "groff is not installed"; exit 77; }
status=0
for program in "$@"; do
  [ -n "$program" ] || continue
  for page in "$pages/man1/$program.1" "$pages/ru/man1/$program.1"; do
    warnings=$(LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z "$page" 2>&1) || status=1
    if [ -n "$warnings" ]; then
      echo "$page:"
      echo "$warnings"
      status=1
    fi
    if command -v lexgrog >/dev/null 2>&1; then
      lexgrog "$page" | grep -q "\"$program - " || { echo "$page: mandb finds no NAME line"; status=1; }
    fi
  done
done
exit $status
