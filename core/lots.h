// The lots that carry the items of the corpus from the reading thread to
// the main thread of the segmentation pass, in corpus order.
//
// NBLOTS lots of TAILLELOT bytes turn in a ring: the reading thread fills
// the lot `courant` and hands it over with passe; the main thread takes
// each full lot in turn with LotPlein and gives it back with LotLu. Only
// the turn of the ring is shared, under one lock (lots.cc); a lot belongs
// to one thread at a time.
//
// The main thread turns the entries of a lot into codes, in place, and
// each lot's codes have their place in the code file (ftnum). Their write
// goes to the thread that waits for the other: when the main thread finds
// lots waiting for it, it gives the lot back holding its codes, and the
// reading thread writes them when it takes the lot again; else it writes
// them itself. On the 200 MB bench corpus the look-ups set the pace in
// Latin-1, and the reading thread writing the codes took the run to 0.90
// of its time; in UTF-8 the reading sets it, and the same made the run
// 1.05 times slower. FinCodes writes the codes of the last lots. A failed
// write of the reading thread is kept for the main thread, which alone
// ends a run.
//
// A lot is a run of entries made of 32-bit words in the machine's order:
//   a code c >= 0                 to write as it is (a line break, a sign);
//   -l, h, then l bytes           a marked text of l bytes with its
//                                 terminator, of hash h, to look up; the
//                                 bytes are padded to a whole word.
// Each entry leaves room behind it for the bytes that a look-up may read
// past a text: 8 past its end, and up to 24 from its start (ENTREEMAX).

#ifndef SEGM_CORE_LOTS_H
#define SEGM_CORE_LOTS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/globals.h"

const size_t TAILLELOT = 64 * 1024;
const unsigned NBLOTS = 8;

struct Lot {
	size_t len;		// bytes of entries
	size_t codes;		// bytes of codes at its start, still to write,
	int64_t debut;		// at this byte of the code file
	unsigned char octets[TAILLELOT];
};

// Bytes taken by the entry of a marked text of l bytes.
constexpr size_t
tailleentree(size_t l)
{
	return 8 + (l + 3) / 4 * 4;
}

// Writes at d the two words of the entry of a marked text of l bytes, of
// hash h, whose bytes are (or go) at d + 8; returns the place past the
// entry.
inline unsigned char *
entree(unsigned char *d, size_t l, uint32_t h)
{
	int32_t v = -static_cast<int32_t>(l);

	memcpy(d, &v, 4);
	memcpy(d + 4, &h, 4);
	return d + tailleentree(l);
}

// Room an entry may need in a lot: the two words, the whole of ITEM and 8
// bytes that a look-up may read past the text. A look-up also reads the 24
// bytes from the start of a text, which lie within that room.
const size_t ENTREEMAX = 8 + sizeof ITEM + 8;
static_assert(sizeof ITEM + 8 >= 24, "the 24 bytes from the start of a text lie in the room of its entry");

// Takes the lots for one pass; lot 0 is the reader's.
void OuvreLots();

// Writes the codes of the lots not yet taken again. Returns 0, or the
// errno of the first failed write of the codes, this one's or the reading
// thread's. Requires the reading thread ended.
int FinCodes();

// Releases the lots. Requires the reading thread ended.
void FermeLots();

// The reading thread's side.

// The lot the reading thread is filling. Its own: the main thread never
// touches it.
extern Lot *courant;

// Hands the reader's lot over, then waits for a free one.
void passe();

// Hands the reader's last lot over: the main thread reads it and stops.
void FinLots();

// Appends a code to the reader's lot.
inline void
depose(int32_t code)
{
	if (TAILLELOT - courant->len < ENTREEMAX)
		passe();
	memcpy(courant->octets + courant->len, &code, 4);
	courant->len += 4;
}

// Appends the marked text in ITEM, l bytes with its terminator, of hash h,
// to the reader's lot.
void deposemot(size_t l, uint32_t h);

// The main thread's side.

// Waits for the next full lot and returns it; returns null once the
// reading thread has handed over its last lot and every lot was read, or
// once a write of the codes has failed (EchecCodes). The main thread may
// write in the lot until it gives it back.
Lot *LotPlein();

// Gives back the lot that LotPlein returned, the k bytes at its start the
// codes that go at byte debut of the code file: written now, unless lots
// were waiting for the main thread at LotPlein. Returns 0, or the errno of
// the failed write.
int LotLu(size_t k, int64_t debut);

// Returns the errno of the reading thread's failed write of codes, or 0.
int EchecCodes();

// Returns the entry of a lot that follows the one at p.
inline const unsigned char *
suivante(const unsigned char *p)
{
	int32_t v;

	memcpy(&v, p, 4);
	return v >= 0 ? p + 4 : p + tailleentree(-v);
}

#endif
