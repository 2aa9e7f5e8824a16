// The segmentation pass: byte classes, item reader, article look-up and the
// intermediate code file.
//
// "xxxx.txn", in the current directory, holds one code per item in corpus
// order, 4 bytes each, least significant byte first, no header. A code
// below LIMD2 is an article index (creation order); cdligne (LIMD2,
// 4999742) is a line break; LIMD1 - b (4999999 - b) is the punctuation byte
// b. Article codes must therefore stay below LIMD2: a corpus that needs more
// articles stops the run, and so does one that would write more codes than
// a signed 32-bit counter holds.

#ifndef SEGM_CORE_SEGMTEXT_H
#define SEGM_CORE_SEGMTEXT_H

#include <cstddef>
#include <cstdint>

// Fills type2 and diacr; delim is the delimiter string, ended by byte 0.
void PrepPolc(const unsigned char *delim);

// Reads the next item of fp into ITEM with mark '0': a word of at most 59
// bytes, one delimiter byte, or an empty item at the end of the data.
void getitems();

// Reads the rest of a key after its '<' and hands the texts of its type and
// its content over to be looked up. A key part keeps at most 62 bytes; the
// end of the data ends the part being read.
void TraitClef();

// Reads one tag group and hands the texts of its category and its lemma
// over to be looked up.
void GetEtiquettes();

// Returns the code of the article whose marked text is s, l bytes with its
// terminator, of hash h, creating it or adding 1 to its count. Requires:
// 7 readable bytes past the text.
int32_t CalCodNum(const unsigned char *s, size_t l, uint32_t h);

// Copies the string s, with its terminator, into the string pool and
// returns the copy.
unsigned char *strsav1(const unsigned char *s);

// Appends one article per punctuation byte seen, in ascending byte order.
void SommePonct();

// The whole pass over the corpus pn: fills the store, writes "xxxx.txn",
// takes the census and builds list and list1. delim is the delimiter
// string. A second thread reads the corpus while this one looks the items
// up; it is over when SegmText returns.
void SegmText(const char *pn, const unsigned char *delim);

#endif
