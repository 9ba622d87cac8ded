#!/bin/sh
# testencode.exe under wine against the Linux build: in two copies of the same folder, each writes
# the same N.tst files byte for byte, leaves the same files beside them and ends with the same
# status, for the sample course and for the encoder's bad input. On a console it shows its banner
# and names as on a terminal, and redirected into a file it writes the console's code page. A
# full disk and an interrupted run leave the previous N.tst and no temporary file. A course
# carried --to= a drive letter is what the Linux build carries.
# Usage: testencode_exe_test.sh WINE TESTENCODE_EXE LINUX_TESTENCODE SAMPLE_COURSE
set -u
wine=$1 exe=$2 linux=$3 sample=$4
scratch=$(mktemp -d "${TMPDIR:-/tmp}/testencode_exe.XXXXXX")
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Each case fills the current folder.
case_sample_course() { cp "$sample"/* .; }
case_lengths_and_every_byte() {
  : >1.txt
  head -c 80 /dev/zero | tr '\0' '$' >2.txt
  head -c 81 /dev/zero | tr '\0' 'a' >3.txt
  head -c 160 /dev/zero | tr '\0' '&' >4.txt
  i=0
  while [ $i -lt 256 ]; do printf "\\$(printf %o $i)"; i=$((i + 1)); done >5.txt
  printf '$1\r\n\0after a zero\032\r\n&\r\n' >42.txt
  head -c 3000000 /dev/urandom >12.txt
}
case_names_from_a_dos_disk() {
  printf '$upper' >1.TXT
  printf '$mixed' >2.Txt
  printf '$ten' >10.TXT
}
case_what_stands_in_the_way() {
  mkdir 3.txt
  printf '$three' >4.txt
  mkdir 4.tst
  printf '$fine' >5.txt
  printf 'old' >6.tst
  printf 'not a topic' >43.txt
  printf '$ro' >7.txt
  printf 'read-only' >7.tst
  chmod 0444 7.tst
}
case_other_character_sets() {
  printf '$Вопрос первый\r\n 1) ответ\r\n&\r\n' >8.txt
  printf '$\312\356\344\r\n' >9.txt
}

for name in sample_course lengths_and_every_byte names_from_a_dos_disk what_stands_in_the_way other_character_sets; do
  mkdir "$scratch/linux" "$scratch/windows"
  (cd "$scratch/linux" && "case_$name")
  cp -a "$scratch/linux/." "$scratch/windows/"
  (cd "$scratch/linux" && "$linux" >/dev/null 2>&1)
  linux_status=$?
  (cd "$scratch/windows" && "$wine" "$exe" >/dev/null 2>&1)
  windows_status=$?
  [ "$linux_status" = "$windows_status" ] || fail "$name: exit status $windows_status, the Linux build's $linux_status"
  diff -r "$scratch/linux" "$scratch/windows" >/dev/null || fail "$name: the folders differ: $(diff -rq "$scratch/linux" "$scratch/windows")"
  [ -n "$(ls "$scratch/windows"/*.tst "$scratch/windows"/*.TST "$scratch/windows"/*.Tst 2>/dev/null)" ] || fail "$name: no encoded file"
  chmod -R u+w "$scratch/linux" "$scratch/windows"
  rm -rf "$scratch/linux" "$scratch/windows"
done

# On a console, which wine makes of a pseudo-terminal: the banner in Cyrillic, every name on one
# line at its column 1 (each returns there before the next), the encoded files as elsewhere.
mkdir "$scratch/console" && cd "$scratch/console" || exit 1
cp "$sample"/*.txt .
cp "$exe" .
shown=$(script -qec "'$wine' '$exe'" /dev/null </dev/null)
console_status=$?
[ $console_status = 0 ] || fail "on a console: exit status $console_status"
echo "$shown" | grep -q 'Кодирование файлов для программы "ТЕСТ"' || fail "on a console: no banner in: $shown"
[ "$(echo "$shown" | grep -c '\.txt')" = 1 ] || fail "on a console: the names stand on more than one line: $shown"
echo "$shown" | grep '\.txt' | grep -q "$(printf '1\\.txt.*\r.*25\\.txt')" || fail "on a console: not every name shown: $shown"
[ "$(ls ./*.tst | wc -l)" = "$(ls ./?.txt ./??.txt | wc -l)" ] || fail "on a console: not every N.tst written"
# Redirected into a file, the output is in the console's output code page, whichever chcp set.
for code_page in 866 1251; do
  rm -f ./*.tst
  script -qec "'$wine' cmd /c 'chcp $code_page >nul & $(basename "$exe") > out$code_page.txt'" /dev/null \
    </dev/null >/dev/null 2>&1 || true
  banner=$(printf 'Кодирование файлов для программы "ТЕСТ"' | iconv -f UTF-8 -t "CP$code_page")
  LC_ALL=C grep -qF "$banner" "out$code_page.txt" 2>/dev/null || fail "redirected under code page $code_page: no banner in it"
done
cd "$scratch" || exit 1

# A disk that takes no more: a file-size limit on the wine process (SIGXFSZ ignored, so that the
# write fails instead) stands for it. The old N.tst stays and no temporary file is left; the topics
# that fit are still encoded; the failure is one line naming the file, and the last line says
# what the run did; the status is 1.
mkdir "$scratch/full" && cd "$scratch/full" || exit 1
head -c 300000 /dev/zero | tr '\0' '$' >1.txt
printf 'old' >1.tst
printf '$small' >2.txt
# The wine server must not be started under the limit, where it could not save the prefix.
"${wine}server" -p10 >/dev/null 2>&1
errors=$(sh -c 'trap "" XFSZ; exec prlimit --fsize=100000 "$0" "$1"' "$wine" "$exe" 2>&1 >/dev/null)
full_status=$?
[ $full_status = 1 ] || fail "full disk: exit status $full_status, not 1"
[ "$(cat 1.tst)" = old ] || fail "full disk: 1.tst is not the old one"
[ "$(ls -A)" = "$(printf '1.tst\n1.txt\n2.tst\n2.txt')" ] || fail "full disk: the folder holds: $(ls -A)"
[ "$(echo "$errors" | tr -d '\r' | grep -c '^testencode: 1')" = 1 ] &&
  echo "$errors" | grep -q '^testencode: 1.tst: ошибка записи: ' ||
  fail "full disk: not one line naming 1.tst: $errors"
echo "$errors" | tr -d '\r' | grep -q '^testencode: закодирован 1 файл, не закодирован 1$' ||
  fail "full disk: no line of what the run did: $errors"
cd "$scratch" || exit 1

# Interrupted: the run is held still while its temporary file is there, then Ctrl+C (SIGINT,
# which wine hands to the console's control handler) arrives.
mkdir "$scratch/interrupted" && cd "$scratch/interrupted" || exit 1
head -c 300000000 /dev/zero >1.txt
printf 'old' >1.tst
"$wine" "$exe" >/dev/null 2>&1 &
program=$!
held=no
tries=0
while [ $tries -lt 2000 ] && kill -0 $program 2>/dev/null; do
  if [ -n "$(ls -A | grep '^\.1\.tst\.')" ]; then
    kill -STOP $program && held=yes
    break
  fi
  sleep 0.005
  tries=$((tries + 1))
done
if [ $held = yes ] && [ -n "$(ls -A | grep '^\.1\.tst\.')" ]; then
  kill -INT $program
  kill -CONT $program
  wait $program
  status=$?
  # 0xC000013A, Windows' status of an interrupted program, of which wine's exit status keeps the
  # low byte.
  [ $status = 58 ] || fail "interrupted: exit status $status, not 58"
  [ "$(cat 1.tst)" = old ] || fail "interrupted: 1.tst is not the old one"
  # The temporary file is removed as the program's last handle to it closes; under wine the server
  # does that a moment after the process has gone.
  tries=0
  while [ $tries -lt 200 ] && [ -n "$(ls -A | grep '^\.1\.tst\.')" ]; do
    sleep 0.01
    tries=$((tries + 1))
  done
  [ "$(ls -A)" = "$(printf '1.tst\n1.txt')" ] || fail "interrupted: left behind: $(ls -A)"
else
  kill $program 2>/dev/null
  wait $program
  fail "interrupted: the run was not caught while its temporary file was there"
fi

# --to= a drive letter of the prefix, as a stick is E: on Windows: a Cyrillic folder made on it,
# and its root, each holding what the Linux build writes into a folder of its own.
mkdir "$scratch/carried" "$scratch/drive" "$scratch/linux-drive" && cd "$scratch/carried" || exit 1
cp "$sample"/*.txt .
printf '0 0 3\n$1$1$30\n&&&&&&&&&&' >test.ini
ln -s "$scratch/drive" "$WINEPREFIX/dosdevices/t:"
"$wine" "$exe" '--to=T:\Класс' >/dev/null 2>&1 || fail "--to=T:\\Класс: exit status $?"
"$linux" "--to=$scratch/linux-drive/Класс" >/dev/null 2>&1
diff -r "$scratch/linux-drive/Класс" "$scratch/drive/Класс" >/dev/null ||
  fail "--to=T:\\Класс: not what the Linux build writes: $(ls -A "$scratch/drive"/*)"
"$wine" "$exe" '--to=T:\' >/dev/null 2>&1 || fail "--to=T:\\: exit status $?"
[ "$(ls -A "$scratch/drive" | grep -v '^Класс$')" = "$(ls -A "$scratch/linux-drive/Класс")" ] ||
  fail "--to=T:\\: the root holds: $(ls -A "$scratch/drive")"
rm "$WINEPREFIX/dosdevices/t:"
cd "$scratch" || exit 1

[ $failures = 0 ] && echo "testencode.exe wrote what the Linux build wrote in every case"
[ $failures = 0 ]
