#!/usr/bin/env bash
# Instructions per voxel of a merge, counted by callgrind: the work itself, which a busy machine
# cannot blur as it blurs wall times. Three figures, each from a run of 4 ROIs of 250,000 voxels
# less a run of 4 ROIs of a voxel or two (what every run costs whatever its size: loading, the log,
# the save dialog, the file's syncs), divided by the voxels between them (999,996 or 999,992):
#
#   plug-in   the plug-in's own code in a merge of four --roi-box ROIs (functions in
#             PelmoraPlugin.so; the copy for the writer and the system's writes are in the C
#             library and not counted)                                          target <= 40
#   host      the stand-in host's side of the same merge: functions in Nerolt, less the filling
#             of the --roi-box ROIs before the run                               target <= 60
#   offline   a whole merge of four ".roi" files by Nerolt, the process from start to end,
#             every library included                                            target <= 200
#
# Usage: bash bench/instructions-per-voxel.sh [BUILD-FOLDER]
#   BUILD-FOLDER  a native build (default build/linux; build it with
#                 cmake --preset linux && cmake --build --preset linux --target PelmoraPlugin Nerolt)
# Needs valgrind. Takes about a minute; the scratch files go to a temporary folder, removed at
# the end. Exits 1 when a figure misses its target, 2 when it cannot measure.
set -euo pipefail

case "${1:-}" in
-h | --help)
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
  exit 0
  ;;
esac

cd "$(dirname "$0")/.."
build="${1:-build/linux}"
host="$build/bin/Nerolt"
plugin="$build/bin/PelmoraPlugin.so"

cannot() {
  echo "instructions-per-voxel: $*" >&2
  exit 2
}
command -v valgrind >/dev/null || cannot "valgrind is not installed (apt-get install valgrind)"
[[ -x "$host" && -f "$plugin" ]] ||
  cannot "no $host and $plugin: build them first (cmake --preset linux && cmake --build --preset linux --target PelmoraPlugin Nerolt)"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export LC_ALL=C

readonly big_voxels=1000000 tiny_voxels=4

# Four boxes of 100 x 50 x 50 voxels, side by side; or four of one voxel.
big_boxes=(--roi-box "0:99,0:49,0:49" --roi-box "100:199,0:49,0:49"
  --roi-box "200:299,0:49,0:49" --roi-box "300:399,0:49,0:49")
tiny_boxes=(--roi-box "0,0,0" --roi-box "1,0,0" --roi-box "2,0,0" --roi-box "3,0,0")

# Runs the host under callgrind; $1 names the run, the rest are the host's arguments. Under
# callgrind a call runs some fifty times slower, and slower still on a busy machine: the host's
# watchdog and step budget, which time calls by the clock, are set out of the way.
counted_run() {
  local name="$1"
  shift
  valgrind --tool=callgrind --callgrind-out-file="$scratch/$name.out" \
    "$host" "$plugin" --time-points 1 --target-folder "$scratch" --save-as "$name-merged.roi" \
    --hook-timeout 0 --step-budget 600000 "$@" >/dev/null 2>"$scratch/$name.log" ||
    cannot "the run $name failed: $(tail -n 5 "$scratch/$name.log")"
}

# The instructions of one run's functions, self cost, per object file: "OBJECT COUNT" lines,
# read from callgrind's own file (its names are compressed: "fn=(7) name" once, then "fn=(7")).
# Functions whose name matches $2 (an extended regular expression) are left out.
instructions_by_object() {
  awk -v leave_out="${2:-}" '
    function named(line, table,    id, name) {
      id = line; sub(/\).*/, "", id); sub(/^[^(]*\(/, "", id)
      name = line; sub(/^[^)]*\) ?/, "", name)
      if (name != "") table[id] = name
      return table[id]
    }
    /^ob=/ { object = named($0, objects); next }
    /^fn=/ { function_name = named($0, functions); fn_object = object; next }
    /^cfn=/ { named($0, functions); next }
    /^cob=/ { named($0, objects); next }
    /^calls=/ { skip_next = 1; next }   # the next line is the call'"'"'s inclusive cost
    /^[0-9+*-]/ {
      if (skip_next) { skip_next = 0; next }
      if (leave_out != "" && function_name ~ leave_out) next
      n = split(fn_object, parts, "/"); total[parts[n]] += $2
    }
    END { for (o in total) printf "%s %d\n", o, total[o] }' "$scratch/$1.out"
}

object_count() { # $1 table, $2 object file name
  awk -v name="$2" '$1 == name { print $2; found = 1 } END { if (!found) print 0 }' <<<"$1"
}

program_total() { # all instructions of a run
  sed -n 's/^summary: *//p; s/^totals: *//p' "$scratch/$1.out" | head -n 1 | awk '{ print $1 }'
}

per_voxel() { # $1 big, $2 tiny
  awk -v big="$1" -v tiny="$2" -v n="$((big_voxels - tiny_voxels))" \
    'BEGIN { printf "%.1f", (big - tiny) / n }'
}

echo "Counting instructions under callgrind (a minute or so)..."

# The merge of --roi-box ROIs: the plug-in's and the host's shares.
counted_run boxes-big "${big_boxes[@]}"
counted_run boxes-tiny "${tiny_boxes[@]}"
box_filling='filledBox'
big_table="$(instructions_by_object boxes-big "$box_filling")"
tiny_table="$(instructions_by_object boxes-tiny "$box_filling")"
plugin_figure="$(per_voxel "$(object_count "$big_table" PelmoraPlugin.so)" \
  "$(object_count "$tiny_table" PelmoraPlugin.so)")"
host_figure="$(per_voxel "$(object_count "$big_table" Nerolt)" "$(object_count "$tiny_table" Nerolt)")"

# The same voxels as four ".roi" files, written by the plug-in itself (two boxes make one list),
# then merged offline, the whole process counted.
make_roi_file() { # $1 file, $2 first x, $3 last x, then "big" or "tiny"
  local boxes
  if [[ "$4" == big ]]; then
    boxes=(--roi-box "$2:$3,0:49,0:24" --roi-box "$2:$3,0:49,25:49")
  else
    boxes=(--roi-box "$2,0,0" --roi-box "$2,0,1")
  fi
  "$host" "$plugin" --time-points 1 --target-folder "$scratch" --save-as "$1" "${boxes[@]}" \
    >/dev/null 2>"$scratch/make.log" || cannot "cannot make $1: $(tail -n 5 "$scratch/make.log")"
}
for i in 0 1 2 3; do
  make_roi_file "big-$i.roi" $((100 * i)) $((100 * i + 99)) big
  make_roi_file "tiny-$i.roi" "$i" "$i" tiny
done
# A tiny file holds two voxels: the tiny run reads 8.
counted_run files-big "$scratch"/big-{0,1,2,3}.roi
counted_run files-tiny "$scratch"/tiny-{0,1,2,3}.roi
offline_figure="$(awk -v big="$(program_total files-big)" -v tiny="$(program_total files-tiny)" \
  -v n="$((big_voxels - 8))" 'BEGIN { printf "%.1f", (big - tiny) / n }')"

status=0
row() { # name, figure, target, what
  local verdict=ok
  if awk -v f="$2" -v t="$3" 'BEGIN { exit !(f > t) }'; then
    verdict="MISSES its target"
    status=1
  fi
  printf '%-8s %8s  (target <= %3s)  %-17s  %s\n' "$1" "$2" "$3" "$verdict" "$4"
}
echo
echo "Instructions per voxel (callgrind; 4 ROIs of 250,000 voxels, less 4 ROIs of one or two):"
row plug-in "$plugin_figure" 40 "the plug-in's code in a merge (PelmoraPlugin.so)"
row host "$host_figure" 60 "the stand-in host's services in that merge (Nerolt)"
row offline "$offline_figure" 200 "Nerolt merging four .roi files, the whole process"
exit "$status"
