// The item reader: cuts the corpus into items on the reading thread of the
// segmentation pass and hands them to the main thread in lots (lots.h).
//
// Everything here runs on the reading thread, which owns, from the moment
// SegmText starts it until it ends, the corpus stream `fp`, the item buffer
// `ITEM` and the reader's lot. It reads the byte classes `type2`, built
// before it starts, and adds its counts to `nbo`, `nbitem` and `ponct`
// once, as it ends; the main thread reads them only after joining it.
//
// Items, as the pass sees them: a word (at most MAXMOT characters, a
// longer run is cut and its next character dropped), one delimiter
// character, a key '<type=content>' (each part at most MAXPART characters;
// the end of the data ends the part being read), and, when tag groups are
// read, the category and lemma that follow each word and sign. In a UTF-8
// run (io/utf8.h) a character is a code point; the reader then stops at
// the first sequence that is not UTF-8 and sets mal8.

#ifndef SEGM_CORE_LECTEUR_H
#define SEGM_CORE_LECTEUR_H

// Set by the reading thread when the corpus is not UTF-8, in a UTF-8
// run; read by the main thread after joining it.
extern bool mal8;

// The reading thread: reads the whole of fp into lots, then hands over its
// last lot. Its argument and result are unused.
void *lecteur(void *);

// Reads the next item of fp into ITEM with mark '0': a word, one delimiter
// byte, or an empty item at the end of the data. A word's length and hash
// are kept for the lot.
void getitems();

// Reads the rest of a key after its '<' and hands the texts of its type
// and its content over to be looked up.
void TraitClef();

// Reads one tag group and hands the texts of its category and its lemma
// over to be looked up.
void GetEtiquettes();

#endif
