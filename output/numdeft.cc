// The result files: see numdeft.h for their formats.

#include "output/numdeft.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/globals.h"
#include "core/pages.h"
#include "core/segmtext.h"
#include "io/coding.h"
#include "io/flux.h"
#include "io/trace.h"
#include "output/fichier.h"
#include "output/table.h"

// The ranks by code, in a table of their own: a fifth the size of the
// articles, it stays in the cache where the articles would not. Entry der
// (nbart + 1) serves the special codes, whose value is kept: the loop then
// picks each result without a branch, since the special codes fall among
// the others in no pattern a branch could learn.
static int32_t *rangs;
static uint32_t der;

// Writes the entry line of an article, as printf's " %-Gld %Dld  %s\n"
// would: x left-justified in g columns, y right-justified in d columns,
// two spaces and the text. The dictionary can have millions of lines, so
// they are formatted here rather than through printf, which costs more
// than all the rest of the writing.
static void
ligne(Flux *f, int32_t x, int g, int32_t y, int d, const Article *a)
{
	// Two numbers of at most 11 characters, padded to at most 7, four
	// spaces, a text of up to MAXPART characters and the line break.
	char buf[288];
	static_assert(sizeof buf >= 1 + 11 + 1 + 11 + 2 + OCTETS * MAXPART + 1, "a line fits");
	char chiffres[12];
	int l = 0;

	buf[l++] = ' ';
	int k = EcriDecimal(buf + l, x);
	l += k;
	for (; k < g; k++)
		buf[l++] = ' ';
	buf[l++] = ' ';
	k = EcriDecimal(chiffres, y);
	for (int i = k; i < d; i++)
		buf[l++] = ' ';
	memcpy(buf + l, chiffres, k);
	l += k;
	buf[l++] = ' ';
	buf[l++] = ' ';
	const char *t = reinterpret_cast<const char *>(a->chaine);
	size_t lt = strlen(t);
	memcpy(buf + l, t, lt);
	l += lt;
	buf[l++] = '\n';
	flwrite(f, buf, l);
}

void
EcriDicNum(const char *bn)
{
	char *nom = NomFic(bn, ".dic");

	fpd = CreeFic(nom, "w");
	Trace("\n    Fichier Dict  :\t %s :", nom);
	for (int32_t i = 0; i <= n; i++) {
		devance(i, n + 1);
		ligne(fpd, list1[i]->freq, 7, list1[i]->ralpha, 7, list1[i]);
	}
	Trace("\n--  Fin EcriDicNum  %7ld articles", (long)n);
	flgarde(fpd);
	fpd = nullptr;
	free(nom);
}

// Replaces each article code of k bytes of codes by its rank, in place.
static void
traduit(unsigned char *codes, size_t k)
{
	for (size_t i = 0; i < k; i += 4) {
		uint32_t c = static_cast<uint32_t>(DecodeFixed32(codes + i));
		uint32_t article = -static_cast<uint32_t>(c < der);
		uint32_t r = static_cast<uint32_t>(rangs[c < der ? c : der]);
		EncodeFixed32(codes + i, static_cast<int32_t>((r & article) | (c & ~article)));
	}
}

// Translates the total bytes of codes of the code file, in place when it
// has become the temporary file of bn.num (ftnum2 is ftnum), else into
// ftnum2, a stream buffer at a time. The block is as large as the streams'
// buffers, so the codes go from the file into it and back out without a
// copy through them.
static void
traduitfic(int64_t total, bool place)
{
	unsigned char *bloc = static_cast<unsigned char *>(PrendPages(FLBLOC));

	for (int64_t debut = 0; debut < total; debut += FLBLOC) {
		size_t k = total - debut < static_cast<int64_t>(FLBLOC) ?
		    static_cast<size_t>(total - debut) : FLBLOC;
		size_t lu = place ? flpread(ftnum, bloc, k, debut) : flread(ftnum, bloc, k);
		if (lu != k) {
			int e = ftnum->err;
			Trace("\n\"%s\": ne peut etre lu\n", TXN);
			Abandon(TXN, e != 0 ? strerror(e) :
			    "fewer codes than the segmentation wrote");
		}
		traduit(bloc, k);
		CompteTables(bloc, k);
		if (place)
			flpwrite(ftnum2, bloc, k, debut);
		else
			flwrite(ftnum2, bloc, k);
	}
	RendPages(bloc, FLBLOC);
}

void
EcriTexNum(const char *bn)
{
	flrelit(ftnum);
	char *nom = NomFic(bn, ".num");
	// The codes become bn.num where they are, unless bn.num is to be
	// written otherwise (flnomme).
	bool place = flnomme(ftnum, nom);
	ftnum2 = place ? ftnum : CreeFic(nom, "wb");
	Trace("\n    Fichier Texte :\t %s : ", nom);
	der = static_cast<uint32_t>(nbart + 1);
	size_t taille = sizeof(int32_t) * (static_cast<size_t>(der) + 1);
	rangs = static_cast<int32_t *>(PrendPages(taille));
	for (uint32_t c = 0; c < der; c++)
		rangs[c] = ptrzon2[c].rang;
	rangs[der] = 0;
	traduitfic(static_cast<int64_t>(nbitem2) * 4, place);
	if (place)
		ftnum = nullptr;
	RendPages(rangs, taille);
	rangs = nullptr;
	flgarde(ftnum2);
	ftnum2 = nullptr;
	Trace(" %7ld items.", (long)nbitem2);
	free(nom);
}

void
EcriParam(const char *bn, const unsigned char *delim)
{
	char *nom = NomFic(bn, ".par");

	fpd = CreeFic(nom, "w");
	Trace("\n    Fichier Param \t %s  :", nom);
	flprintf(fpd, "%s\n", bn);
	flprintf(fpd, "%ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld\n",
	    (long)nbitem2, (long)nbitem, (long)nbart, (long)nbo, (long)nbf,
	    (long)fmax, (long)nhap, (long)LIMD, (long)nbartponct, (long)nbcle,
	    (long)nbctnu, (long)nblemm, (long)nbcatg);
	flprintf(fpd, "\n*** R\351sultat de la segmentation du fichier: %s.TXT ***", bn);
	flprintf(fpd, "\nD\351limiteurs %s", delim);
	flprintf(fpd, "\n");
	flprintf(fpd, "\n \tnombre des occurrences :  %10ld", (long)nbo);
	flprintf(fpd, "\n \tnombre des formes      :  %10ld", (long)nbf);
	flprintf(fpd, "\n \tfrequence maximale     :  %10ld", (long)fmax);
	flprintf(fpd, "\n \tnombre des hapax       :  %10ld", (long)nhap);
	flprintf(fpd, "\n \tnombre des cl\351s(type)  :  %10ld", (long)nbcle);
	flprintf(fpd, "\n \tnombre des cl\351s(ctnu)  :  %10ld", (long)nbctnu);
	flprintf(fpd, "\n\n*** Fin de la segmentation du fichier:      %s.TXT ***", bn);
	flgarde(fpd);
	fpd = nullptr;
	free(nom);
}

void
NumeDefT(const char *bn, const unsigned char *delim)
{
	EcriDicNum(bn);
	Trace("\n\n*****FIN DE EcriDicNum*****\n");
	EcriTexNum(bn);
	Trace("\n\n*****FIN DE EcriTexNum*****\n");
	EcriParam(bn, delim);
	Trace("\n\n*****FIN DE EcriParam*****\n");
	Trace("\n\n*****FIN DE LA SEGMENTATION*****\n");
}

// Writes the entries of list1 from position debut to fin - 1.
static void
section(int32_t debut, int32_t fin)
{
	for (int32_t i = debut; i < fin; i++) {
		devance(i, fin);
		ligne(fpa, list1[i]->ralpha, 6, list1[i]->freq, 5, list1[i]);
	}
}

void
ImpAlpha(const char *bn)
{
	char *nom = NomFic(bn, ".alp");

	Trace("\npathnam1 = %s", nom);
	fpa = CreeFic(nom, "wt");
	Trace("\n--  Stockage de l'index alpha   %s  ", nom);
	flprintf(fpa, "----   Liste alphab\351tique des formes du corpus %s (%ld formes) ----\n",
	    bn, (long)nbf);
	section(0, nbf);
	flprintf(fpa, "----   Signes de ponctuation ----\n");
	section(nbf, debcle);
	flprintf(fpa, "----   Index alphab\351tique des Clefs (types) ---- \n");
	section(debcle, debctnu);
	flprintf(fpa, "----   Liste alphab\351tique des contenus de Clef (contenus)  --- \n");
	section(debctnu, deblemm);
	if (etiquettes()) {
		flprintf(fpa, "\n\n----   Liste des lemmes   ----\n\n");
		section(deblemm, debcatg);
		flprintf(fpa, "\n\n----   Liste des categories grammaticales   ----\n");
		section(debcatg, n + 1);
	}
	flgarde(fpa);
	fpa = nullptr;
	Trace("%7ld articles. ", (long)n);
	free(nom);
}
