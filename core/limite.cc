// The most codes a run may write (segmtext.h). The only setting that the
// tests' copy of the program changes, so that it alone is built twice.

#include "core/segmtext.h"

#ifndef SEGM_MAXCODES
#define SEGM_MAXCODES INT32_MAX
#endif

const int32_t MAXCODES = SEGM_MAXCODES;
