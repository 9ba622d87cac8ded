#!/bin/sh
# Installs the build into a scratch root under the prefix /usr and checks that exactly the
# programs and their manual pages, in English and in Russian, land where they belong.
# Arguments: cmake, the build directory, the version, the programs (empty ones are passed over).
set -eu
cmake=$1 build=$2 version=$3
shift 3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR=$root "$cmake" --install "$build" --prefix /usr >/dev/null

programs=""
for program in "$@"; do [ -n "$program" ] && programs="$programs $program"; done
[ -n "$programs" ] || { echo "the build makes no program"; exit 1; }

expected=""
for program in $programs; do
  expected="$expected usr/bin/$program usr/share/man/man1/$program.1.gz usr/share/man/ru/man1/$program.1.gz"
done
expected=$(printf '%s\n' $expected | sort)
installed=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)
if [ "$installed" != "$expected" ]; then
  echo "installed files differ from the expected ones:"
  printf 'expected:\n%s\ninstalled:\n%s\n' "$expected" "$installed"
  exit 1
fi

status=0
for program in $programs; do
  [ -x "$root/usr/bin/$program" ] || { echo "usr/bin/$program is not executable"; status=1; }
  for page in "$root/usr/share/man/man1/$program.1.gz" "$root/usr/share/man/ru/man1/$program.1.gz"; do
    text=$(gzip -dc "$page") || { echo "${page#"$root"/} is no gzip file"; status=1; continue; }
    upper=$(printf '%s' "$program" | tr '[:lower:]' '[:upper:]')
    printf '%s\n' "$text" | grep -q "^\.TH $upper 1 .*\"physiotest $version\"" ||
      { echo "${page#"$root"/} has no title line for $program of version $version"; status=1; }
    if printf '%s\n' "$text" | grep -q '@[A-Z_]*@'; then echo "${page#"$root"/} holds a placeholder that was not filled"; status=1; fi
  done
done
exit $status
