#!/bin/sh
# Builds the fuzz targets build-fuzz/fuzz_run and build-fuzz/fuzz_check
# with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, from the
# program sources that CMakeLists.txt lists in SEGM_SOURCES (the library
# without its main).

set -eu
cd "$(dirname "$0")/.."

CXX=${CXX:-clang++}
OUT=build-fuzz
# clang, unlike gcc, warns of a character literal used as an index
# (type2['<']), which is well defined: that one warning is off.
FLAGS="-std=c++17 -g -O1 -fno-omit-frame-pointer
 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
 -pthread -fno-builtin-fmax -Wall -Wextra -Werror -I."

# The source list between "set(SEGM_SOURCES" and its ")".
SOURCES=$(awk '/^set\(SEGM_SOURCES/ { f = 1 } f { print } f && /\)/ { exit }' \
    CMakeLists.txt | sed 's/set(SEGM_SOURCES//; s/).*//' | tr -s ' \t\n' ' ')
if [ -z "$(echo "$SOURCES" | tr -d ' ')" ]; then
	echo "build.sh: no SEGM_SOURCES in CMakeLists.txt" >&2
	exit 1
fi

mkdir -p "$OUT/obj"
OBJS=
for src in $SOURCES fuzz/fuzzdir.cc; do
	obj=$OUT/obj/$(echo "$src" | tr / _ | sed 's/\.cc$/.o/')
	# shellcheck disable=SC2086
	$CXX $FLAGS -c "$src" -o "$obj"
	OBJS="$OBJS $obj"
done
for t in run check; do
	# shellcheck disable=SC2086
	$CXX $FLAGS "fuzz/fuzz_$t.cc" $OBJS -o "$OUT/fuzz_$t"
done
