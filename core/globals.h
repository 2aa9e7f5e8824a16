// The tables, counters and streams that the stages share.
//
// Stages talk to each other only through these globals and through the
// intermediate code file "xxxx.txn". Each group below names the stage that
// writes it; every other stage only reads it. All counts and codes are
// signed 32-bit; all text is Latin-1 bytes taken as unsigned values.

#ifndef SEGM_CORE_GLOBALS_H
#define SEGM_CORE_GLOBALS_H

#include <cstdint>

struct Flux;

// Category marks: the first byte of a marked text (mark, text, byte 0),
// which tells the section of its article. The sections stand in the order
// of their marks, which follow each other: section k holds the articles
// whose mark is MFORME + k.
const unsigned char MFORME = '0';	// word form
const unsigned char MPONCT = '1';	// punctuation sign
const unsigned char MTYPE = '2';	// key type
const unsigned char MCTNU = '3';	// key content
const unsigned char MLEMME = '4';	// lemma
const unsigned char MCATG = '5';	// grammatical category
const int NBSECTIONS = 6;

// One dictionary entry. `chaine` points into the string pool: at the marked
// text (category mark, text, byte 0) while the pass runs, one byte further
// once it has sealed the store.
struct Article {
	unsigned char *chaine;
	int32_t freq;		// occurrences
	int32_t ralpha;		// alphabetical rank (ranking)
	int32_t rang;		// final rank: line of the dictionary file (ranking)
	int32_t code;		// creation number, equal to the index in ptrzon2
};

// Built-in settings: the initial capacity of the store in articles, and
// the number of annotation tags per word.
extern int32_t MAXART;
extern int32_t nbetiq;

// True when a tag group (category, lemma) follows each word and sign. The
// setting is 0 or 2, so every stage asks this one question.
inline bool
etiquettes()
{
	return nbetiq > 1;
}

// Article store: allocated by AllocTab, grown by GrowTab and GrowPool,
// filled by the segmentation pass, released by DesAlloc.
extern Article *ptrzon2;	// the articles, by index 0 to n
extern Article **list;		// grouped list: sections in creation order
extern Article **list1;		// index list: sections in final order
extern int32_t captab;		// entries in ptrzon2, list and list1
extern int32_t n;		// highest article index, -1 when empty
extern int32_t siz6;		// size of a string pool block
extern unsigned char *p6;	// next free byte of the string pool
extern unsigned char *fin6;	// end of the current pool block
extern int32_t ik;		// allocation figure for the log, in K

// Byte classes, built by PrepPolc at the start of the pass. In a UTF-8 run
// (io/utf8.h) they are the classes of the code points U+0000 to U+00FF,
// and signe8 marks the signs above U+00FF: the code points of the
// delimiter line beyond U+00FF, bit cp % 8 of signe8[cp / 8].
extern unsigned char type2[256];	// '1' word character, '0' delimiter
extern unsigned char diacr[256];	// base letter of an accented initial, or '0'
extern unsigned char signe8[0x110000 / 8];

// Item buffer of the item reader: mark, text, byte 0. Lengths count
// characters: a word keeps at most MAXMOT, a key part, category or lemma
// at most MAXPART, so an article's text never exceeds MAXPART characters,
// of one byte in a Latin-1 run and up to OCTETS in a UTF-8 run. The
// reading thread owns it during the pass.
extern unsigned char ITEM[256];
const int MAXMOT = 59;
const int MAXPART = 62;
const int OCTETS = 4;
static_assert(OCTETS * MAXPART + 2 <= sizeof ITEM, "a part, its mark and its terminator fit in ITEM");

// Special codes, set by the segmentation pass.
extern int32_t LIMD;		// 5000000
extern int32_t LIMD1;		// LIMD - 1: punctuation byte b is LIMD1 - b
extern int32_t LIMD2;		// LIMD - 258: first special code
extern int32_t cdligne;		// line-break code, LIMD2

// Counters of the segmentation pass. The reading thread adds its counts of
// ponct, nbitem and nbo as it ends; the main thread counts the rest.
extern int32_t ponct[256];	// occurrences of each punctuation byte
extern int32_t nbitem2;		// codes written to "xxxx.txn"
extern int32_t nbitem;		// text items
extern int32_t nbo;		// word occurrences
extern int32_t nbart;		// highest article index after the pass
extern int32_t nbartponct;	// distinct punctuation signs
extern int32_t nbf;		// distinct forms
extern int32_t nhap;		// forms seen once
extern int32_t nbcle;		// distinct key types
extern int32_t nbctnu;		// distinct key contents
extern int32_t nblemm;		// distinct lemmas
extern int32_t nbcatg;		// distinct grammatical categories

// Set by the ranking.
extern int32_t fmax;		// highest form frequency
extern int32_t debcle, debctnu, deblemm, debcatg;	// section starts in list1

// Returns the start in list and list1 of the section of the articles with
// mark m, from the counts of the pass.
int32_t debsection(unsigned char m);

// Line counter of the markup check; starts at 1 and is never reset.
extern int32_t nblig;

// Streams: corpus (the reading thread's during the pass), intermediate
// code file (written by either thread of the pass, core/lots.h),
// dictionary then parameter file, numbered text file, alphabetical index
// file. The trace log's is in io/trace.h.
extern Flux *fp, *ftnum, *fpd, *ftnum2, *fpa;

#endif
