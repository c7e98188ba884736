#!/usr/bin/env bash
# Whole processes over every statement of the corpus, one run each: statement_dump with the
# built-in engine (one process for all files, as one Browse reads them) against pdftotext
# -bbox (one process per file, its only way). Prints both times and their ratio.
# Usage: bench/brisfen_vs_pdftotext.sh [BUILD_DIR]   (default build/release; statement_dump
# must be built there: scripts/setup build/release Release --target statement_dump)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
corpus=$root/../shared/corpus/statements
mapfile -t files < <(find "$corpus" -name '*.pdf' | sort)
now() { date +%s.%N; }

start=$(now)
"$build/bin/statement_dump" --engine Brisfen "${files[@]}" >/dev/null 2>&1 || true
brisfen=$(echo "$(now) - $start" | bc)

start=$(now)
for f in "${files[@]}"; do
    pdftotext -bbox "$f" - >/dev/null 2>&1 || true
done
poppler=$(echo "$(now) - $start" | bc)

printf 'files: %d\nstatement_dump --engine Brisfen: %.3f s\npdftotext -bbox: %.3f s\n' \
    "${#files[@]}" "$brisfen" "$poppler"
printf 'ratio pdftotext / Brisfen: %.2f\n' "$(echo "$poppler / $brisfen" | bc -l)"
