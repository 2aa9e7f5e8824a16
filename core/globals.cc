// Definitions of the shared tables and counters: see globals.h.

#include "core/globals.h"

int32_t MAXART = 100000;
int32_t nbetiq = 0;

Article *ptrzon2;
Article **list;
Article **list1;
int32_t captab;
// -1 while the store holds no article, so the first one created gets index 0.
int32_t n = -1;
int32_t siz6;
unsigned char *p6;
unsigned char *fin6;
int32_t ik;

unsigned char type2[256];
unsigned char diacr[256];
unsigned char signe8[0x110000 / 8];

unsigned char ITEM[256];

int32_t LIMD;
int32_t LIMD1;
int32_t LIMD2;
int32_t cdligne;

int32_t ponct[256];
int32_t nbitem2;
int32_t nbitem;
int32_t nbo;
int32_t nbart;
int32_t nbartponct;
int32_t nbf;
int32_t nhap;
int32_t nbcle;
int32_t nbctnu;
int32_t nblemm;
int32_t nbcatg;

int32_t fmax;
int32_t debcle, debctnu, deblemm, debcatg;

int32_t nblig = 1;

Flux *fp, *ftnum, *fpd, *ftnum2, *fpa;

int32_t
debsection(unsigned char m)
{
	// The counts stand in mark order, MFORME to MCATG. A section starts at the sum of the counts
	// before it: debsection(MTYPE) is nbf + nbartponct.
	const int32_t taille[NBSECTIONS] = { nbf, nbartponct, nbcle, nbctnu, nblemm, nbcatg };
	int32_t d = 0;

	for (int k = 0; k < m - MFORME; k++)
		d += taille[k];
	return d;
}
