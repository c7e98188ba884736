#!/usr/bin/env bash
# Times the page tool (tools/pdf_pages, a Release build) against `qpdf --show-npages` over every
# PDF of the shared corpus: one whole process a file for each, both in this one run. Prints the
# total time of each, the ratio (qpdf's time over ours: above 1 means we are faster) and the
# largest peak memory of any one process of each. The goal: faster than qpdf, peak memory no
# higher.
# Usage: bench/pdf_pages_vs_qpdf.sh [CORPUS_DIR]   (default: ../shared/corpus beside the repo)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${1:-"$root/../shared/corpus"}
build="$root/build/release"
"$root/scripts/setup" "$build" Release --target pdf_pages >/dev/null
pages="$build/bin/pdf_pages"

mapfile -d '' files < <(find "$corpus/pdf" "$corpus/statements" -iname '*.pdf' -print0 | sort -z)
echo "files: ${#files[@]}"

# Wall time of running the command once per file, in seconds.
time_all() {
    local start end
    start=$(date +%s%N)
    for f in "${files[@]}"; do "$@" "$f" >/dev/null 2>&1 || true; done
    end=$(date +%s%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", (b - a) / 1e9 }'
}

# Largest peak resident memory (KiB) of one process over all files.
peak_all() {
    local peak=0 kib out
    out=$(mktemp)
    for f in "${files[@]}"; do
        /usr/bin/time -o "$out" -f '%M' "$@" "$f" >/dev/null 2>&1 || true
        kib=$(tail -1 "$out")
        if [[ $kib =~ ^[0-9]+$ ]] && ((kib > peak)); then peak=$kib; fi
    done
    rm -f "$out"
    echo "$peak"
}

# A warm-up pass so both read the files from the page cache.
time_all "$pages" >/dev/null
time_all qpdf --show-npages >/dev/null
ours=$(time_all "$pages")
theirs=$(time_all qpdf --show-npages)
echo "pdf_pages:           ${ours} s"
echo "qpdf --show-npages:  ${theirs} s"
echo "ratio (qpdf / ours): $(awk -v a="$theirs" -v b="$ours" 'BEGIN { printf "%.2f\n", a / b }')"
echo "peak memory pdf_pages:          $(peak_all "$pages") KiB"
echo "peak memory qpdf --show-npages: $(peak_all qpdf --show-npages) KiB"
