#!/bin/sh
# The readme's example of testsetup --check, run as it stands there: the sample course copied, the
# test.ini of its printf line written, the course encoded and checked; what the programs print must
# be the readme's lines, the folder's name aside.
# Arguments: the readme, testsetup, testencode, the sample course.
set -eu
readme=$1 testsetup=$2 testencode=$3 course=$4
# The report names the folder as the system resolves it.
work=$(cd "$(mktemp -d)" && pwd -P)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

settings=$(sed -n "s/^    \\\$ printf '\\(.*\\)' > test.ini\$/\\1/p" "$readme")
[ -n "$settings" ] || { echo "the readme writes no test.ini with printf"; exit 1; }
sed -n '/^    \$ testencode > \/dev\/null; testsetup --check; echo \$?$/,/^    [0-9]$/p' "$readme" |
  sed '1d; s/^    //' >"$work/expected"
[ -s "$work/expected" ] || { echo "the readme shows no report of testsetup --check"; exit 1; }

cp -r "$course" "$work/course"
cd "$work/course"
# shellcheck disable=SC2059 # the readme's printf format is the file's bytes
printf "$settings" >test.ini
{
  "$testencode" >/dev/null
  status=0
  "$testsetup" --check || status=$?
  echo "$status"
} >"$work/printed" 2>&1
sed "s|^Папка курса: $work/course\$|Папка курса: /tmp/course|" "$work/printed" >"$work/actual"
diff -u "$work/expected" "$work/actual"
