# shellcheck shell=bash
# The timing and the table of figures that the bench scripts share, and the number of topics;
# sourced by them from the top of the tree, each of them defining label COMMAND, the name a
# command has in the table.

declare -A times bests medians

# The number of topics of the course, as the programs have it.
topic_count=$(sed -n 's/^constexpr int TopicCount = \([0-9][0-9]*\);$/\1/p' common/topic_catalogue.h)
if [ -z "$topic_count" ]; then
  echo "no TopicCount found in common/topic_catalogue.h" >&2
  exit 2
fi

# Runs the command once and adds its time in seconds to times[COMMAND].
timed() {
  local start end
  start=$EPOCHREALTIME
  "$1"
  end=$EPOCHREALTIME
  times[$1]+="$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }') "
}

median() { tr ' ' '\n' <<< "$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
best() { tr ' ' '\n' <<< "$1" | grep . | sort -g | head -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }

# The best and the median time of each command, and its speed on a file of MIB MiB at its best:
#   print_figures MIB COMMAND...
# The best run is the cost of the program itself; the disk and the other work of the machine only
# ever add to it, and the median shows how much they did.
print_figures() {
  local mib=$1 command
  shift
  printf '%-38s %9s %9s %9s\n' "" "best s" "median s" "MiB/s"
  for command in "$@"; do
    bests[$command]=$(best "${times[$command]}")
    medians[$command]=$(median "${times[$command]}")
    printf '%-38s %9.3f %9.3f %9.0f\n' "$(label "$command")" "${bests[$command]}" "${medians[$command]}" \
      "$(awk -v m="$mib" -v t="${bests[$command]}" 'BEGIN { print m / t }')"
  done
}

# How many times as long the first command took as the second, at best and at the median.
compare() {
  printf '%-38s %9s %9s\n' "$(label "$1") / $(label "$2")" "$(ratio "${bests[$1]}" "${bests[$2]}")" \
    "$(ratio "${medians[$1]}" "${medians[$2]}")"
}
