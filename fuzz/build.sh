#!/bin/sh
# Builds the fuzz targets build-fuzz/fuzz_run and build-fuzz/fuzz_check
# with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# through the build's SEGM_FUZZ option.

set -eu
cd "$(dirname "$0")/.."

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER="${CXX:-clang++}" -DCMAKE_BUILD_TYPE= \
    -DSEGM_FUZZ=ON
cmake --build build-fuzz -j 2 --target fuzz_run fuzz_check
