#!/usr/bin/env bash
# The offline merge against the scripts one would write instead: Nerolt merging four ".roi" files
# of 250,000 voxels each through the plug-in (--save-as, so the file is synced and renamed into
# place), a short Python script and an awk one-liner that do the same concatenation (the voxel
# lines of all files in order, under one block heading with their bounds). All three must give
# the same bytes; the script checks that first, then times each one RUNS times (default 7),
# interleaved, and prints the medians and the ratios.
#
# Usage: bash bench/offline-merge-vs-scripts.sh [BUILD-FOLDER]
#   BUILD-FOLDER  a native build (default build/linux; build it with
#                 cmake --preset linux && cmake --build --preset linux --target PelmoraPlugin Nerolt)
# Needs python3 and awk. Wall times: run it on an idle machine.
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
runs="${RUNS:-7}"

cannot() {
  echo "offline-merge-vs-scripts: $*" >&2
  exit 2
}
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || cannot "RUNS must be a whole number, not '$runs'"
command -v python3 >/dev/null || cannot "python3 is not installed"
[[ -x "$host" && -f "$plugin" ]] ||
  cannot "no $host and $plugin: build them first (cmake --preset linux && cmake --build --preset linux --target PelmoraPlugin Nerolt)"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export LC_ALL=C

# Four files of 100 x 50 x 50 voxels side by side, written by the plug-in (two boxes, one list).
for i in 0 1 2 3; do
  x0=$((100 * i)) x1=$((100 * i + 99))
  "$host" "$plugin" --time-points 1 --target-folder "$scratch" --save-as "in-$i.roi" \
    --roi-box "$x0:$x1,0:49,0:24" --roi-box "$x0:$x1,0:49,25:49" >/dev/null 2>"$scratch/make.log" ||
    cannot "cannot make the input files: $(tail -n 3 "$scratch/make.log")"
done
inputs=("$scratch"/in-{0,1,2,3}.roi)

cat >"$scratch/merge.py" <<'EOF'
import sys
voxels = []
for name in sys.argv[2:]:
    with open(name, "rb") as f:
        voxels += [line for line in f.read().split(b"\r\n") if line[:1].isdigit() or line[:1] == b"-"]
xyz = [tuple(int(n) for n in line.split(b"\t")[:3]) for line in voxels]
lo = [min(v[i] for v in xyz) for i in range(3)]
hi = [max(v[i] for v in xyz) for i in range(3)]
head = ("FileVersion:\t5\r\n\r\nSaveVoxelsInROIs:\t1\r\n\r\nSaveSortedVoxelList:\t0\r\n\r\n"
        "SaveROIMaxPSC:\t0\r\n\r\nNrOfTCPlots:\t1\r\n\r\nNrOfTCs:\t1\r\n"
        f"FromSlice:\t{hi[2] - (hi[2] - lo[2]) // 2 + 1}\r\nLeft:\t{lo[0] + 1}\r\nRight:\t{hi[0] + 2}\r\n"
        f"Top:\t{lo[1] + 1}\r\nBottom:\t{hi[1] + 2}\r\nNrOfVoxels:\t{len(voxels)}\r\n")
with open(sys.argv[1], "wb") as out:
    out.write(head.encode() + b"\r\n".join(voxels) + b"\r\n")
EOF

merge_nerolt() {
  "$host" "$plugin" --time-points 1 --target-folder "$scratch" --save-as nerolt.roi "${inputs[@]}" \
    >/dev/null 2>&1
}
merge_python() { python3 "$scratch/merge.py" "$scratch/python.roi" "${inputs[@]}"; }
merge_awk() {
  awk -F'\t' '/^-?[0-9]/ { sub(/\r$/, ""); x = $1 + 0; y = $2 + 0; z = $3 + 0; if (!n || x < x0) x0 = x; if (!n || x > x1) x1 = x; if (!n || y < y0) y0 = y; if (!n || y > y1) y1 = y; if (!n || z < z0) z0 = z; if (!n || z > z1) z1 = z; l[n++] = $0 } END { d = z1 - z0; printf "FileVersion:\t5\r\n\r\nSaveVoxelsInROIs:\t1\r\n\r\nSaveSortedVoxelList:\t0\r\n\r\nSaveROIMaxPSC:\t0\r\n\r\nNrOfTCPlots:\t1\r\n\r\nNrOfTCs:\t1\r\nFromSlice:\t%d\r\nLeft:\t%d\r\nRight:\t%d\r\nTop:\t%d\r\nBottom:\t%d\r\nNrOfVoxels:\t%d\r\n", z1 - (d - d % 2) / 2 + 1, x0 + 1, x1 + 2, y0 + 1, y1 + 2, n; for (i = 0; i < n; i++) printf "%s\r\n", l[i] }' \
    "${inputs[@]}" >"$scratch/awk.roi"
}

merge_nerolt && merge_python && merge_awk
cmp -s "$scratch/nerolt.roi" "$scratch/python.roi" || cannot "the Python script's file differs from Nerolt's"
cmp -s "$scratch/nerolt.roi" "$scratch/awk.roi" || cannot "the awk one-liner's file differs from Nerolt's"

# Seconds of one run, to the millisecond.
timed() {
  local start end
  start="$(date +%s%N)"
  "$@"
  end="$(date +%s%N)"
  awk -v ns="$((end - start))" 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for what in nerolt python awk; do
  : >"$scratch/$what.times"
done
for ((run = 1; run <= runs; run++)); do
  timed merge_nerolt >>"$scratch/nerolt.times"
  timed merge_python >>"$scratch/python.times"
  timed merge_awk >>"$scratch/awk.times"
done
n="$(median <"$scratch/nerolt.times")"
p="$(median <"$scratch/python.times")"
a="$(median <"$scratch/awk.times")"
echo "Merging four .roi files of 250,000 voxels ($(wc -c <"$scratch/nerolt.roi") bytes out, the same from all three); medians of $runs runs:"
printf '  %-32s %7.3f s\n' "Nerolt with the plug-in" "$n" "python3 script" "$p" "awk one-liner" "$a"
awk -v n="$n" -v p="$p" -v a="$a" 'BEGIN {
  printf "  python3 / Nerolt = %.2f, awk / Nerolt = %.2f\n", p / n, a / n }'
for what in nerolt python awk; do
  printf '  %-7s runs: %s\n' "$what" "$(tr '\n' ' ' <"$scratch/$what.times")"
done
