#!/bin/sh
# Builds the fuzz targets and runs each for SECONDS_EACH seconds (default
# 30) from its seeds; fails on any crash, hang, sanitizer report, leak or
# broken invariant.
#
#   fuzz/run.sh          what CI runs (about a minute in all)
#   fuzz/run.sh 3600     an hour each, to fuzz longer
#
# The seeds are copied to a scratch directory, which also receives the
# inputs found along the way; the repository is left unchanged. When a
# target fails, the scratch directory is kept and named: its crash-*,
# leak-* or timeout-* file reproduces the failure with
#   build-fuzz/fuzz_run FILE     (or build-fuzz/fuzz_check FILE)

set -eu
cd "$(dirname "$0")/.."

SECS=${1:-30}

if ! dpkg -s clang libclang-rt-14-dev >/dev/null 2>&1; then
	apt-get update
	DEBIAN_FRONTEND=noninteractive apt-get install -y clang libclang-rt-14-dev
fi
fuzz/build.sh

scratch=$(mktemp -d "${TMPDIR:-/tmp}/segmfuzz-run.XXXXXX")
for t in run check; do
	cp -R "fuzz/seeds/$t" "$scratch/corpus-$t"
	echo "== fuzz_$t: $SECS s"
	if ! TMPDIR=$scratch build-fuzz/fuzz_$t -max_total_time="$SECS" -max_len=4096 \
	    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
	    -artifact_prefix="$scratch/" "$scratch/corpus-$t"; then
		echo "fuzz_$t failed: reproducer and corpus kept in $scratch" >&2
		exit 1
	fi
done
rm -rf "$scratch"
