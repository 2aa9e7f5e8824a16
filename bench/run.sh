#!/bin/bash
# Benchmark of segmauto against wc -w and an awk word count, and of its
# --utf8 run on the same text in UTF-8.
#
# Builds the program and the corpus generator, writes two synthetic Latin-1
# corpora (about 20 MB and 200 MB) into build/bench/, then runs segmauto,
# wc -w and bench/wordfreq.awk on each, in turn, RUNS times. For each tool
# it prints the median wall time, the ratio to wc -w, the throughput and
# the peak resident memory, all taken by /usr/bin/time on the whole process,
# and whether segmauto meets its target. On the first run of each corpus the
# form counts of the dictionary are compared with the awk counts; any
# difference stops the benchmark with status 1. Each corpus is also written
# in UTF-8, with the typographic apostrophe U+2019 for the straight one, and
# timed with --utf8; its forms must be those of the Latin-1 run. Then it
# times a tagged run and the table by chapter of the 200 MB corpus (--table
# chapitre), each beside the plain run of its corpus.

set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/build/bench
SCRATCH=$OUT/scratch
RUNS=7
DELIMS='.,;:!?()"'"'"
# The same for the UTF-8 corpora, where the typographic apostrophe U+2019
# stands for the straight one.
APOS=$'\xe2\x80\x99'
DELIMS8='.,;:!?()"'$APOS

# Byte semantics for every tool: the corpora are Latin-1.
export LC_ALL=C

if [ ! -x /usr/bin/time ]; then
	apt-get update
	apt-get install -y time
fi

make all
mkdir -p "$OUT"
c++ -std=c++17 -O2 -Wall -Wextra -Werror -o "$OUT/corpusgen" bench/corpusgen.cc

printf '%s\r\n' "$DELIMS" >"$OUT/delims.txt"
printf '%s\r\n' "$DELIMS8" >"$OUT/delims8.txt"
rm -f "$OUT/results.tmp"
# NAME BYTES FORMS SEED; FORMS is the vocabulary, to which capitals,
# numbers and hyphenated pronouns add a few thousand forms.
CORPORA="corpus20 20000000 69000 20
corpus200 200000000 394000 200"

# Runs a command and appends "seconds KiB" to $OUT/$1.times: the wall time
# to the millisecond from the shell, as /usr/bin/time gives hundredths
# only, too coarse for runs of a tenth of a second; the peak resident
# memory from /usr/bin/time, which wraps the command in the same run. The
# tools write nothing on standard error, so its last line is the time.
TIMEFORMAT=%3R
mesure() {
	local tool=$1
	shift
	{ time /usr/bin/time -f '%M' -o "$OUT/mem.tmp" "$@"; } 2>"$OUT/wall.tmp"
	echo "$(tail -n 1 "$OUT/wall.tmp") $(cat "$OUT/mem.tmp")" >>"$OUT/$tool.times"
	rm -f "$OUT/wall.tmp" "$OUT/mem.tmp"
}

# segmauto_run CORPUS [TOOL [OPTION...]]: a run of segmauto on CORPUS,
# timed as TOOL (segmauto unless given), with the options given, and the
# delimiter file $DELIMFILE (delims.txt unless set).
segmauto_run() {
	local name=$1 tool=${2:-segmauto}
	shift $(($# < 2 ? $# : 2))
	rm -rf "$SCRATCH"
	mkdir "$SCRATCH"
	# The result files are named after the corpus and land in the current
	# directory; a link keeps the corpus itself where it is.
	ln -s "$OUT/$name.txt" "$SCRATCH/$name.txt"
	(
		cd "$SCRATCH"
		mesure "$tool" "$ROOT/build/segmauto" "$@" "$name.txt" \
		    "${DELIMFILE:-$OUT/delims.txt}"
	)
}

wc_run() {
	mesure wc wc -w "$OUT/$1.txt" >/dev/null
}

awk_run() {
	mesure awk awk -v delims="$OUT/delims.txt" -f bench/wordfreq.awk \
	    "$OUT/$1.txt" >"$OUT/awk.out"
}

# Compares the (count, form) pairs of the first nbf lines of the dictionary,
# nbf being the fifth counter on line 2 of the parameter file, with the awk
# output. Each dictionary line is " %-7ld %7ld  %s" and CR LF.
verifie() {
	local name=$1 nbf lus
	nbf=$(sed -n 2p "$SCRATCH/$name.par" | tr -d '\r' | cut -d' ' -f5)
	head -n "$nbf" "$SCRATCH/$name.dic" |
	    sed -E -n 's/^ ([0-9]+) +-?[0-9]+  (.*)\r$/\1\t\2/p' |
	    sort -t "$(printf '\t')" -k1,1nr -k2,2 >"$OUT/dic.out"
	lus=$(wc -l <"$OUT/dic.out")
	if [ "$lus" -ne "$nbf" ] || ! cmp -s "$OUT/dic.out" "$OUT/awk.out"; then
		echo "MISMATCH on $name: segmauto has $nbf forms ($lus lines read)," \
		    "awk has $(wc -l <"$OUT/awk.out")" >&2
		diff "$OUT/dic.out" "$OUT/awk.out" | head -n 20 >&2 || true
		exit 1
	fi
	echo "$name: $nbf forms, counts of segmauto and awk agree"
	head -n "$nbf" "$SCRATCH/$name.dic" | iconv -f LATIN1 -t UTF-8 >"$OUT/formes.out"
}

# Compares the forms of the dictionary of the UTF-8 corpus NAMEu with
# those of NAME, saved by verifie: the same lines, in UTF-8.
verifie8() {
	local name=$1 nbf
	nbf=$(wc -l <"$OUT/formes.out")
	if ! head -n "$nbf" "$SCRATCH/${name}u.dic" | cmp -s - "$OUT/formes.out"; then
		echo "MISMATCH on ${name}u: its forms are not those of $name in UTF-8" >&2
		exit 1
	fi
	echo "${name}u: the $nbf forms of $name, in UTF-8"
}

# Prints the median time and the peak memory of one tool: "seconds KiB".
resume() {
	sort -n "$OUT/$1.times" | awk '
		{ t[NR] = $1; if ($2 > m) m = $2 }
		END { printf "%s %d\n", t[int((NR + 1) / 2)], m }'
}

# Each corpus is also written in UTF-8, NAMEu, its apostrophes as U+2019,
# and run with --utf8 and delims8.txt.
while read -r name bytes forms seed; do
	echo "== $name: generating"
	"$OUT/corpusgen" "$bytes" "$forms" "$seed" "$OUT/$name.txt"
	iconv -f LATIN1 -t UTF-8 "$OUT/$name.txt" | sed "s/'/$APOS/g" \
	    >"$OUT/${name}u.txt"
	rm -f "$OUT"/*.times
	for run in $(seq "$RUNS"); do
		echo "== $name: run $run of $RUNS"
		segmauto_run "$name"
		wc_run "$name"
		awk_run "$name"
		if [ "$run" -eq 1 ]; then
			verifie "$name"
		fi
		DELIMFILE=$OUT/delims8.txt segmauto_run "${name}u" utf8 --utf8
		if [ "$run" -eq 1 ]; then
			verifie8 "$name"
		fi
		rm -rf "$SCRATCH" "$OUT/awk.out" "$OUT/dic.out"
	done
	size=$(stat -c %s "$OUT/$name.txt")
	echo "$name $size $(resume segmauto) $(resume wc) $(resume awk) $(resume utf8)" \
	    "$(stat -c %s "$OUT/${name}u.txt")" >>"$OUT/results.tmp"
	rm -f "$OUT/formes.out"
done <<<"$CORPORA"

# A tagged corpus: the 20 MB one with a tag group after every word and
# sign, "mot [X mot]", the keys' lines left as they are. It is timed with
# --tags beside the plain run of the same text.
echo "== corpus20t: tagging corpus20"
perl -pe 's/([^\s.,;:!?()"\x27<>]+|[.,;:!?()"\x27])/$1 [X $1]/g unless /^</' \
    "$OUT/corpus20.txt" >"$OUT/corpus20t.txt"
rm -f "$OUT"/*.times
for run in $(seq "$RUNS"); do
	echo "== corpus20t: run $run of $RUNS"
	segmauto_run corpus20 plain
	segmauto_run corpus20t tagged --tags
done
rm -rf "$SCRATCH"
tagged="$(resume plain) $(resume tagged) $(stat -c %s "$OUT/corpus20t.txt")"

# The table of the forms by chapter of the 200 MB corpus, whose keys
# <chapitre=N> cut it into parts, timed beside the plain run.
rm -f "$OUT"/*.times
for run in $(seq "$RUNS"); do
	echo "== corpus200 --table chapitre: run $run of $RUNS"
	segmauto_run corpus200 plain
	segmauto_run corpus200 table --table chapitre
done
rm -rf "$SCRATCH"
table="$(resume plain) $(resume table)"

# One table per corpus, then the targets.
awk -v runs="$RUNS" '
function ligne(tool, t, m) {
	printf("%-10s %10.3f %9.2f %9.1f %10.1f\n", tool, t,
	    wc > 0 ? t / wc : 0, t > 0 ? mb / t : 0, m / 1024)
}
{
	mb = $2 / 1e6; wc = $5
	printf "\n%s: %.1f MB, median of %d runs\n", $1, mb, runs
	printf "%-10s %10s %9s %9s %10s\n", "tool", "wall (s)", "x wc -w", "MB/s", "peak MiB"
	ligne("segmauto", $3, $4)
	ligne("wc -w", $5, $6)
	ligne("awk", $7, $8)
	ligne("--utf8", $9, $10)
	printf "(--utf8: the same text in UTF-8, %.1f MB, %.2f x the Latin-1 run)\n",
	    $11 / 1e6, $9 / $3
	okwc = okwc ($3 <= $5 ? "" : " " $1)
	okawk = okawk ($3 <= $7 / 5 ? "" : " " $1)
	ok8 = ok8 ($9 <= 1.2 * $3 ? "" : " " $1)
	mem = $4 / 1024
}
END {
	print "\ntargets:"
	printf("  segmauto <= wc -w at both sizes:   %s\n",
	    okwc == "" ? "met" : "NOT met (" substr(okwc, 2) ")")
	printf("  segmauto <= awk / 5 at both sizes: %s\n",
	    okawk == "" ? "met" : "NOT met (" substr(okawk, 2) ")")
	printf("  peak memory < 64 MiB at 200 MB:    %s (%.1f MiB)\n",
	    mem < 64 ? "met" : "NOT met", mem)
	printf("  --utf8 <= 1.2 x Latin-1 at both sizes: %s\n",
	    ok8 == "" ? "met" : "NOT met (" substr(ok8, 2) ")")
}' "$OUT/results.tmp"
echo "$tagged" | awk '{
	printf "\ntagged corpus (corpus20 with a group after every word and sign, %.1f MB):\n", $5 / 1e6
	printf "  --tags: %.3f s, %.2f x the plain run of corpus20 (%.3f s), %.1f MiB\n",
	    $3, $3 / $1, $1, $4 / 1024
}'
echo "$table" | awk '{
	printf "\n--table chapitre on corpus200: %.3f s, %.2f x the plain run (%.3f s), %.1f MiB\n",
	    $3, $3 / $1, $1, $4 / 1024
	printf "  --table chapitre <= 1.3 x the plain run: %s\n", $3 <= 1.3 * $1 ? "met" : "NOT met"
}'
rm -f "$OUT/results.tmp" "$OUT"/*.times
