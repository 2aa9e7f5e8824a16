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
# chapitre), each beside the plain run of its corpus. The two runs of each
# such comparison come one after the other and take turns at going first
# (en_paire). Each run writes into a directory of its own, emptied first.
#
# A 1 GB corpus, the 200 MB one five times over, is timed against wc -w
# RUNS1G times, Latin-1 only; its dictionary must hold the forms of the
# 200 MB one, each five times as often. Last come two corpora of distinct
# forms, one per line in a scrambled order, made by awk: five lower-case
# letters each, the k-th form spelling k in base 26 from "aaaaa", taken in
# the order of i * 7919 mod FORMS (7919 is prime to both counts). One has
# 1,000,000 forms (6 MB), the other 4,999,742 (30 MB), as many articles as
# a run can hold: each is run RUNSFORMS times and must succeed with every
# form in its dictionary; their wall time and peak memory are printed.

set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/build/bench
RUNS=7
RUNS1G=3
RUNSFORMS=3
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

# The directory where the runs timed as TOOL leave their results: one for
# each, so that a run's results stay there to be checked until that
# tool's next run, while other runs come between.
scratch() {
	echo "$OUT/scratch.$1"
}

# segmauto_run CORPUS [TOOL [OPTION...]]: a run of segmauto on CORPUS,
# timed as TOOL (segmauto unless given), with the options given, and the
# delimiter file $DELIMFILE (delims.txt unless set), in a directory
# emptied of TOOL's last results.
segmauto_run() {
	local name=$1 tool=${2:-segmauto}
	local dir
	dir=$(scratch "$tool")
	shift $(($# < 2 ? $# : 2))
	rm -rf "$dir"
	mkdir "$dir"
	# The result files are named after the corpus and land in the current
	# directory; a link keeps the corpus itself where it is.
	ln -s "$OUT/$name.txt" "$dir/$name.txt"
	(
		cd "$dir"
		mesure "$tool" "$ROOT/build/segmauto" "$@" "$name.txt" \
		    "${DELIMFILE:-$OUT/delims.txt}"
	)
}

# en_paire RUN A B: runs the functions A and B, A first on odd runs, B
# first on even ones. The run that comes first follows the slower runs of
# the turn before, or a pause, and finds the machine cold: on the bench's
# virtual machine the memory a process takes is slower to come in after a
# few seconds of other work (a 200 MB run took about a tenth longer).
# Taking turns gives both sides of a comparison the same share of cold
# starts.
en_paire() {
	if [ $(($1 % 2)) -eq 1 ]; then
		"$2"
		"$3"
	else
		"$3"
		"$2"
	fi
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
	local name=$1 nbf lus dir
	dir=$(scratch segmauto)
	nbf=$(sed -n 2p "$dir/$name.par" | tr -d '\r' | cut -d' ' -f5)
	head -n "$nbf" "$dir/$name.dic" |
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
	head -n "$nbf" "$dir/$name.dic" | iconv -f LATIN1 -t UTF-8 >"$OUT/formes.out"
	cp "$OUT/dic.out" "$OUT/$name.formes"
}

# Compares the forms of the dictionary of the 1 GB corpus with those of
# the 200 MB one it repeats, saved by verifie: each five times as often.
verifie1g() {
	local nbf dir
	dir=$(scratch segmauto)
	nbf=$(sed -n 2p "$dir/corpus1g.par" | tr -d '\r' | cut -d' ' -f5)
	head -n "$nbf" "$dir/corpus1g.dic" |
	    sed -E -n 's/^ ([0-9]+) +-?[0-9]+  (.*)\r$/\1\t\2/p' |
	    sort -t "$(printf '\t')" -k1,1nr -k2,2 >"$OUT/dic.out"
	if ! awk -F '\t' -v OFS='\t' '{ $1 *= 5; print }' "$OUT/corpus200.formes" |
	    cmp -s - "$OUT/dic.out"; then
		echo "MISMATCH on corpus1g: its counts are not five times those of corpus200" >&2
		exit 1
	fi
	echo "corpus1g: the $nbf forms of corpus200, each five times as often"
}

# formes FORMS OUT: writes FORMS distinct forms, one per line, in the
# scrambled order the header describes.
formes() {
	awk -v n="$1" 'BEGIN {
		a = "abcdefghijklmnopqrstuvwxyz"
		for (i = 0; i < n; i++) {
			k = (i * 7919) % n
			f = ""
			for (j = 0; j < 5; j++) {
				f = substr(a, k % 26 + 1, 1) f
				k = int(k / 26)
			}
			print f
		}
	}' >"$2"
}

# Compares the forms of the dictionary of the UTF-8 corpus NAMEu with
# those of NAME, saved by verifie: the same lines, in UTF-8.
verifie8() {
	local name=$1 nbf
	nbf=$(wc -l <"$OUT/formes.out")
	if ! head -n "$nbf" "$(scratch utf8)/${name}u.dic" | cmp -s - "$OUT/formes.out"; then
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
latin1_run() {
	segmauto_run "$name"
}
utf8_run() {
	DELIMFILE=$OUT/delims8.txt segmauto_run "${name}u" utf8 --utf8
}
while read -r name bytes forms seed; do
	echo "== $name: generating"
	"$OUT/corpusgen" "$bytes" "$forms" "$seed" "$OUT/$name.txt"
	iconv -f LATIN1 -t UTF-8 "$OUT/$name.txt" | sed "s/'/$APOS/g" \
	    >"$OUT/${name}u.txt"
	rm -f "$OUT"/*.times
	for run in $(seq "$RUNS"); do
		echo "== $name: run $run of $RUNS"
		en_paire "$run" latin1_run utf8_run
		wc_run "$name"
		awk_run "$name"
		if [ "$run" -eq 1 ]; then
			verifie "$name"
			verifie8 "$name"
		fi
		rm -f "$OUT/awk.out" "$OUT/dic.out"
	done
	rm -rf "$(scratch segmauto)" "$(scratch utf8)"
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
plain20_run() {
	segmauto_run corpus20 plain
}
tagged_run() {
	segmauto_run corpus20t tagged --tags
}
rm -f "$OUT"/*.times
for run in $(seq "$RUNS"); do
	echo "== corpus20t: run $run of $RUNS"
	en_paire "$run" plain20_run tagged_run
done
rm -rf "$(scratch plain)" "$(scratch tagged)"
tagged="$(resume plain) $(resume tagged) $(stat -c %s "$OUT/corpus20t.txt")"

# The table of the forms by chapter of the 200 MB corpus, whose keys
# <chapitre=N> cut it into parts, timed beside the plain run.
plain200_run() {
	segmauto_run corpus200 plain
}
table_run() {
	segmauto_run corpus200 table --table chapitre
}
rm -f "$OUT"/*.times
for run in $(seq "$RUNS"); do
	echo "== corpus200 --table chapitre: run $run of $RUNS"
	en_paire "$run" plain200_run table_run
done
rm -rf "$(scratch plain)" "$(scratch table)"
table="$(resume plain) $(resume table)"

# The 1 GB corpus, against wc -w.
echo "== corpus1g: five times corpus200"
for i in 1 2 3 4 5; do
	cat "$OUT/corpus200.txt"
done >"$OUT/corpus1g.txt"
rm -f "$OUT"/*.times
for run in $(seq "$RUNS1G"); do
	echo "== corpus1g: run $run of $RUNS1G"
	segmauto_run corpus1g
	wc_run corpus1g
	if [ "$run" -eq 1 ]; then
		verifie1g
	fi
done
grand="$(stat -c %s "$OUT/corpus1g.txt") $(resume segmauto) $(resume wc)"
rm -rf "$(scratch segmauto)" "$OUT/corpus1g.txt" "$OUT/dic.out" "$OUT"/*.formes

# The corpora of distinct forms: NAME FORMS.
FORMES="formes1m 1000000
formes5m 4999742"
rm -f "$OUT/formes.tmp"
while read -r name nforms; do
	echo "== $name: $nforms distinct forms"
	formes "$nforms" "$OUT/$name.txt"
	rm -f "$OUT"/*.times
	for run in $(seq "$RUNSFORMS"); do
		echo "== $name: run $run of $RUNSFORMS"
		segmauto_run "$name"
		nbf=$(sed -n 2p "$(scratch segmauto)/$name.par" | tr -d '\r' | cut -d' ' -f5)
		if [ "$nbf" != "$nforms" ]; then
			echo "MISMATCH on $name: segmauto has ${nbf:-no} forms, not $nforms" >&2
			exit 1
		fi
	done
	echo "$name $nforms $(stat -c %s "$OUT/$name.txt") $(resume segmauto)" >>"$OUT/formes.tmp"
	rm -rf "$(scratch segmauto)" "$OUT/$name.txt"
done <<<"$FORMES"

# One table per corpus, then the targets.
awk -v runs="$RUNS" -v runs1g="$RUNS1G" -v grand="$grand" '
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
	rwc[$1] = $3 / $5
	ok8 = ok8 ($9 <= 1.2 * $3 ? "" : " " $1)
	if ($1 == "corpus200") {
		t200 = $3
		mem = $4 / 1024
	}
}
END {
	split(grand, g, " ")
	mb = g[1] / 1e6
	wc = g[4]
	printf "\ncorpus1g: corpus200 five times, %.1f MB, median of %d runs\n", mb, runs1g
	printf "%-10s %10s %9s %9s %10s\n", "tool", "wall (s)", "x wc -w", "MB/s", "peak MiB"
	ligne("segmauto", g[2], g[3])
	ligne("wc -w", g[4], g[5])
	r1g = g[2] / g[4]
	print "\ntargets:"
	cible("segmauto <= 0.5 x wc -w at 20 MB:", rwc["corpus20"], 0.5)
	cible("segmauto <= 0.35 x wc -w at 200 MB:", rwc["corpus200"], 0.35)
	cible("segmauto <= 0.5 x wc -w at 1 GB:", r1g, 0.5)
	cible("1 GB run <= 5.5 x the 200 MB run:", g[2] / t200, 5.5)
	printf("  %-40s %s (%.1f MiB)\n", "peak memory < 64 MiB at 200 MB:",
	    mem < 64 ? "met" : "NOT met", mem)
	printf("  %-40s %s\n", "--utf8 <= 1.2 x Latin-1 at 20 and 200 MB:",
	    ok8 == "" ? "met" : "NOT met (" substr(ok8, 2) ")")
}
function cible(texte, x, max) {
	printf("  %-40s %s (%.2f)\n", texte, x <= max ? "met" : "NOT met", x)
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
awk -v runs="$RUNSFORMS" '{
	printf "\n%s: %d distinct forms, %.1f MB, median of %d runs: %.3f s, peak %.1f MiB\n",
	    $1, $2, $3 / 1e6, runs, $4, $5 / 1024
}' "$OUT/formes.tmp"
rm -f "$OUT/results.tmp" "$OUT/formes.tmp" "$OUT"/*.times
