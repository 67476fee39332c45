#!/usr/bin/env bash
# Where a program's resident memory goes beside a yardstick's: their /proc/PID/smaps,
# saved as files, summed by kind of mapping, in kB.
# Usage: bench/memory_account.sh TOOL_SMAPS BARE_SMAPS
set -euo pipefail
group() {
  awk '
    /^[0-9a-f]+-[0-9a-f]+ / {
      name = ""
      for (i = 6; i <= NF; i++) name = name (i > 6 ? " " : "") $i
      if (name == "[heap]" || name == "" || name == "[stack]" || name ~ /^\[anon/) kind = "heap and anonymous memory"
      else if (name ~ /memfd:xorg|SYSV|shm/ && name !~ /\.sqlite-shm$/) kind = "X shared memory (window pictures)"
      else if (name ~ /\/libQt6/ || name ~ /\/qt6\/plugins\//) kind = "Qt libraries and plugins"
      else if (name ~ /\.(ttf|otf|pcf|pfb)$|\/fonts?\/|fontconfig|\.cache-[0-9]+$/) kind = "font files and caches"
      else if (name ~ /\.so/) kind = "other libraries"
      else if (name ~ /^\[/) kind = "kernel pages (vdso, vvar)"
      else if (name ~ /rkx-|minimal/) kind = "the program itself"
      else kind = "other files"
      next
    }
    $1 == "Rss:" { kb[kind] += $2 }
    END { for (k in kb) print kb[k] "\t" k }' "$1"
}
rows=$(join -t$'\t' -a1 -a2 -e0 -o 0,1.1,2.1 -1 2 -2 2 \
  <(group "$1" | sort -t$'\t' -k2,2) <(group "$2" | sort -t$'\t' -k2,2))
printf '%8s %8s %8s  %s\n' tool bare more "kind of mapping (resident kB)"
awk -F'\t' '{ printf "%8d %8d %8d  %s\n", $2, $3, $2 - $3, $1 }' <<<"$rows" | sort -k3,3nr
awk -F'\t' '{ t += $2; b += $3 } END { printf "%8d %8d %8d  total\n", t, b, t - b }' <<<"$rows"
