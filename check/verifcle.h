// The markup check: a line-numbered report of malformed keys.
//
// A key is '<', its type, '=', its content and '>'. The check reads the
// corpus once, captures each key (at most 250 bytes, ended by '>', by a '<'
// that opens the next key, or by the end of the file), and reports in the
// trace log, which it starts afresh: unterminated keys, keys without '=',
// a space inside the type, an empty content and a space inside the content.
// A '>' outside a key is reported too but not counted.

#ifndef SEGM_CHECK_VERIFCLE_H
#define SEGM_CHECK_VERIFCLE_H

#include <cstdint>

// Checks the keys of the corpus pn. Returns the number of counted faults.
// A corpus that cannot be opened ends the process with status -1.
int32_t VerifCle(const char *pn);

#endif
