// The rows of the tab-separated result files: see tsv.h.

#include "output/tsv.h"

#include <cstdlib>

#include "io/trace.h"
#include "output/fichier.h"

size_t
ecritexte(char *dst, const unsigned char *s)
{
	size_t l = 0;

	for (; *s != 0; s++) {
		unsigned char c = *s;
		// e holds the escape letter, or 0 when c needs no escape.
		char e = c == '\\' ? '\\' : c == '\t' ? 't' : c == '\r' ? 'r' : c == '\n' ? 'n' : 0;
		if (e != 0) {
			dst[l++] = '\\';
			dst[l++] = e;
		} else if (c < 0x80 || utf8) {
			dst[l++] = static_cast<char>(c);
		} else {
			l += encode8(c, reinterpret_cast<unsigned char *>(dst + l));
		}
	}
	return l;
}

void
ouvretsv(Sortie &s, const char *bn, const std::string &ext, const char *entete)
{
	s.nom = NomFic(bn, ext.c_str());
	s.f = CreeFic(s.nom, "wb");
	// FLBLOC + LIGNEMAX bytes leave room for one more full row when placetsv finds nl just under
	// FLBLOC.
	s.lignes.resize(FLBLOC + LIGNEMAX);
	s.nl = strlen(entete);
	memcpy(s.lignes.data(), entete, s.nl);
	s.nlig = 0;
}

void
fermetsv(Sortie &s)
{
	// This hands over what placetsv has not yet written. For a file with no rows that is the
	// header alone.
	flwrite(s.f, s.lignes.data(), s.nl);
	flgarde(s.f);
	Trace("\n    Fichier TSV   :\t %s : %7ld lignes.", s.nom, static_cast<long>(s.nlig));
	free(s.nom);
	s.f = nullptr;
	s.nom = nullptr;
	// Swapping with an empty vector frees the buffer, which clear would keep.
	std::vector<char>().swap(s.lignes);
}

// The kind of the article at position i of list1.
static const char *
sorte(int32_t i)
{
	// The first bound that i falls below picks the kind; an i past debcatg is a category.
	return i < nbf ? "form" : i < debcle ? "sign" : i < debctnu ? "key-type" :
	    i < deblemm ? "key-content" : i < debcatg ? "lemma" : "category";
}

const char EXTDICTSV[] = ".dic.tsv";

void
EcriDicTsv(const char *bn)
{
	Sortie s;

	ouvretsv(s, bn, EXTDICTSV, "rank\tcount\talpha\tkind\ttext\n");
	// The loop writes one row for each rank from 0 through n, that is n + 1 rows.
	for (int32_t i = 0; i <= n; i++) {
		devance(i, n + 1);
		char *d = placetsv(s);
		size_t l = EcriDecimal(d, i);
		d[l++] = '\t';
		l += EcriDecimal(d + l, list1[i]->freq);
		d[l++] = '\t';
		l += EcriDecimal(d + l, list1[i]->ralpha);
		d[l++] = '\t';
		const char *k = sorte(i);
		size_t lk = strlen(k);
		memcpy(d + l, k, lk);
		l += lk;
		d[l++] = '\t';
		l += ecritexte(d + l, list1[i]->chaine);
		d[l++] = '\n';
		s.nl += l;
	}
	fermetsv(s);
}
