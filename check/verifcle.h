// The markup check: a line-numbered report of malformed keys.
//
// A key is '<', its type, '=', its content and '>'. The check reads the
// corpus once, captures each key (at most 250 bytes, ended by '>', by a '<'
// that opens the next key, or by the end of the file), and reports in the
// trace log, which it starts afresh: unterminated keys, keys without '=',
// a space inside the type, an empty content and a space inside the content.
// A '>' outside a key is reported too but not counted.
//
// When tag groups are read (etiquettes()), the check also cuts the text
// into words and signs as the pass does and reads the tag group after each
// of them, as "chien [NOM chien]": it reports, and counts, each group whose
// two first bytes are not a space and '[', whose category runs into a line
// break or a ']' before its space, whose lemma runs into a line break
// before its ']', or which the end of the file cuts. Keys carry no group.

#ifndef SEGM_CHECK_VERIFCLE_H
#define SEGM_CHECK_VERIFCLE_H

#include <cstdint>

// Checks the keys, and the tag groups when they are read, of the corpus
// pn; delim is the delimiter string, which tells the signs from the words
// (only with tag groups). Returns the number of counted faults. A corpus
// that cannot be opened ends the process with status -1.
int32_t VerifCle(const char *pn, const unsigned char *delim);

#endif
