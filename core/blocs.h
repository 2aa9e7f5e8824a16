// The block loop of the item reader: runs of short words, blanks, line
// breaks and signs taken straight from the corpus stream's buffer into the
// reader's lot, on the reading thread (core/lecteur.h).

#ifndef SEGM_CORE_BLOCS_H
#define SEGM_CORE_BLOCS_H

#include <cstdint>

// Returns p moved past the blanks and control bytes, LF excepted, that
// start at it, up to fin: such bytes make items that write nothing.
inline const unsigned char *
blancs(const unsigned char *p, const unsigned char *fin)
{
	while (p < fin && *p <= 0x20 && *p != '\n')
		p++;
	return p;
}

// Builds the byte classes of the block loop: those of type2, but in a
// UTF-8 run (U true) a word byte for every byte above 0x7F. Requires type2
// built.
template <bool U>
void PrepBlocs();

// Most words of a text are short and lie whole in the buffer. The reader
// takes a run of such words, and of the blanks, line breaks and signs
// between them, straight into its lot: the bytes classed 64 at a time as
// bit masks (masques.h), each word of fewer than RAPIDE bytes copied and
// hashed eight bytes at a time, without a trip through ITEM, and the
// cursors kept in locals for the length of the run. Counts each sign b in
// signes[b]. Returns the number of words read; getitems reads the item
// that ends the run: a key, a long word, or any item near the end of the
// buffer, and in a UTF-8 run a sequence that is not UTF-8.
// U is true in a UTF-8 run: the Latin-1 run keeps its own copy of the
// loop, without a test of the encoding.
template <bool U>
int64_t lesmots(int64_t signes[256]);

#endif
