#!/bin/sh
# The Windows package as a teacher gets it: cpack makes physiotest-VERSION-win64.zip holding at
# its top the programs built, the two batch files and README-RU.txt, and the sample course in its
# folder; unpacked into a course folder the programs stand beside the question files; each program
# needs no DLL beyond Windows' own and carries its version.
# Usage: windows_package_test.sh BINARY_DIR VERSION OBJDUMP COURSE_DIR PROGRAM.exe...
set -u
binary_dir=$1 version=$2 objdump=$3 course=$4
shift 4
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
# Everything at the zip's top but the course: unpacked into a course folder, the programs stand
# beside its question files.
for wanted in README-RU.txt check-course.cmd encode-converting.cmd course-for-students.cmd sample-course/1.txt sample-course/25.txt; do
  echo "$listing" | grep -qx "$wanted" || fail "the zip lacks $wanted at its top"
done
for program in "$@"; do
  echo "$listing" | grep -qx "$(basename "$program")" || fail "the zip lacks $(basename "$program") at its top"
done
mkdir "$scratch/course" && cp "$course"/*.txt "$scratch/course/" || fail "the sample course cannot be copied"
(cd "$scratch/course" && unzip -q "$zip") || fail "the zip does not unpack into a course folder"
for program in "$@"; do
  [ -f "$scratch/course/$(basename "$program")" ] && [ -f "$scratch/course/1.txt" ] ||
    fail "unpacked into the course folder, $(basename "$program") is not beside 1.txt"
done
crlf_only() { [ "$(tr -cd '\n' <"$1" | wc -c)" = "$(tr -cd '\r' <"$1" | wc -c)" ]; }
readme="$scratch/course/README-RU.txt"
head -c 3 "$readme" | od -An -tx1 | grep -q 'ef bb bf' || fail "README-RU.txt has no byte-order mark"
for named in testsetup.exe testencode.exe check-course.cmd encode-converting.cmd --from=auto --check "Нужно окно 80×25"; do
  tr -d '\r' <"$readme" | grep -qF -- "$named" || fail "README-RU.txt does not tell of $named"
done
crlf_only "$readme" || fail "README-RU.txt has line ends other than CR LF"
# The batch files run in every code page: ASCII alone, CR LF, and each keeps its window open.
for batch in check-course.cmd encode-converting.cmd course-for-students.cmd; do
  file="$scratch/course/$batch"
  [ "$(LC_ALL=C tr -d '\r\n -~' <"$file" | wc -c)" = 0 ] || fail "$batch holds more than printable ASCII"
  crlf_only "$file" || fail "$batch has line ends other than CR LF"
  tail -n 1 "$file" | tr -d '\r' | grep -qx pause || fail "$batch does not end waiting for a key"
done
grep -q '^testsetup.exe --check' "$scratch/course/check-course.cmd" || fail "check-course.cmd does not run testsetup.exe --check"
grep -q '^testencode.exe --from=auto' "$scratch/course/encode-converting.cmd" ||
  fail "encode-converting.cmd does not run testencode.exe --from=auto"
grep -q '^testencode.exe --from=auto "--to=' "$scratch/course/course-for-students.cmd" &&
  grep -q '^testsetup.exe --check "' "$scratch/course/course-for-students.cmd" ||
  fail "course-for-students.cmd does not carry the course --to= its folder and check it there"

[ $failures = 0 ] && echo "the zip holds $# programs, the batch files, the text and the course; only Windows' own DLLs are needed"
[ $failures = 0 ]
