#!/bin/sh
# The Windows package as a teacher gets it: cpack makes physiotest-VERSION-win64.zip holding the
# programs built, README-RU.txt and the sample course; each program needs no DLL beyond
# Windows' own and carries its version.
# Usage: windows_package_test.sh BINARY_DIR VERSION OBJDUMP PROGRAM.exe...
set -u
binary_dir=$1 version=$2 objdump=$3
shift 3
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/windows_package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

for program in "$@"; do
  name=$(basename "$program")
  dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  [ -n "$dlls" ] || fail "$name: objdump lists no DLL"
  for dll in $dlls; do
    case $(echo "$dll" | tr 'A-Z' 'a-z') in
      kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | ntdll.dll | shell32.dll) ;;
      *) fail "$name needs $dll, which Windows does not have" ;;
    esac
  done
  # The version resource holds its strings in UTF-16.
  strings -el "$program" | grep -qx "ProductVersion" || fail "$name has no version resource"
  strings -el "$program" | grep -qx "$version" || fail "$name carries no version $version"
done

(cd "$binary_dir" && cpack -G ZIP -B "$scratch" >/dev/null) || fail "cpack failed"
zip="$scratch/physiotest-$version-win64.zip"
[ -f "$zip" ] || fail "no $zip"
listing=$(unzip -Z1 "$zip" 2>/dev/null)
top="physiotest-$version-win64"
for wanted in README-RU.txt sample-course/1.txt sample-course/25.txt; do
  echo "$listing" | grep -qx "$top/$wanted" || fail "the zip lacks $wanted"
done
for program in "$@"; do
  echo "$listing" | grep -qx "$top/$(basename "$program")" || fail "the zip lacks $(basename "$program")"
done
unzip -p "$zip" "$top/README-RU.txt" | head -c 3 | od -An -tx1 | grep -q 'ef bb bf' || fail "README-RU.txt has no byte-order mark"
unzip -p "$zip" "$top/README-RU.txt" | tr -d '\r' | grep -q 'testsetup.exe' || fail "README-RU.txt does not name testsetup.exe"
[ "$(unzip -p "$zip" "$top/README-RU.txt" | tr -cd '\n' | wc -c)" = "$(unzip -p "$zip" "$top/README-RU.txt" | tr -cd '\r' | wc -c)" ] ||
  fail "README-RU.txt has line ends other than CR LF"

[ $failures = 0 ] && echo "the zip holds $# programs, the text and the course; only Windows' own DLLs are needed"
[ $failures = 0 ]
