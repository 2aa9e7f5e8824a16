// The markup check: see verifcle.h.

#include "check/verifcle.h"

#include <cerrno>
#include <cstring>

#include "core/globals.h"
#include "core/segmtext.h"
#include "io/flux.h"
#include "io/trace.h"
#include "io/utf8.h"

// Capture size: the '<' and at most 249 characters after it, of up to
// OCTETS bytes each in a UTF-8 run.
static const int MAXCLE = 250;

static unsigned char cle[OCTETS * MAXCLE + 1];

// Takes the next character of the corpus pn into d; returns its length,
// 0 at the end of the data. A sequence that is not UTF-8 ends the check.
static int
carac(const char *pn, unsigned char *d)
{
	int l = flprends(fp, d);

	if (l < 0)
		Pas8(pn);
	return l;
}

// Adds 1 to the line counter, stopping before it would wrap.
static void
ligne(const char *pn)
{
	if (nblig == INT32_MAX) {
		Trace("\nTrop de lignes dans le fichier %s !", pn);
		Abandon(pn, "too many lines for a 32-bit counter");
	}
	nblig++;
}

// Captures a key whose '<' has just been read. Sets *ferme when a '>'
// ended it, and returns its end position in bytes: that of the '>' or '<'
// that ended it, else the length of the capture.
static int
capture(const char *pn, bool *ferme)
{
	int pos = 1;

	cle[0] = '<';
	*ferme = false;
	for (int nb = 1; nb < MAXCLE; nb++) {
		int l = carac(pn, cle + pos);
		if (l == 0)
			break;
		unsigned char c = cle[pos];
		if (c == '\n')
			ligne(pn);
		if (c == '>') {
			*ferme = true;
			cle[pos + 1] = 0;
			return pos;
		}
		if (c == '<') {
			flungetc(fp);
			cle[pos + 1] = 0;
			return pos;
		}
		pos += l;
	}
	cle[pos] = 0;
	return pos;
}

// Runs the five checks on the capture; returns the faults counted.
static int32_t
examine(int fin, bool ferme)
{
	const char *texte = reinterpret_cast<const char *>(cle);
	int32_t fautes = 0;
	int eg = 0;
	int i;

	if (!ferme) {
		Trace("\nL%5ld Cl\351 incorrecte \t\t\t\t\t\t\t\t: %s", (long)nblig, texte);
		fautes++;
	} else {
		while (eg <= fin && cle[eg] != '=')
			eg++;
		if (eg > fin) {
			eg = 0;
			Trace("\nL%5ld Cl\351 incorrecte (pas d'=)\t\t\t\t\t: %s",
			    (long)nblig, texte);
			fautes++;
		}
	}

	for (i = 0; cle[i] != ' ' && i < eg; i++)
		;
	while (cle[i] == ' ')
		i++;
	if (i != eg) {
		Trace("\nL%5ld Cl\351 incorrecte (espace dans type) \t\t: %s",
		    (long)nblig, texte);
		fautes++;
	}

	if (cle[eg + 1] == '>') {
		Trace("\nL%5ld Cl\351 incorrecte (pas de contenu) \t\t: %s",
		    (long)nblig, texte);
		fautes++;
	}

	for (i = eg + 1; cle[i] == ' '; i++)
		;
	while (cle[i] != ' ' && i < fin)
		i++;
	while (cle[i] == ' ')
		i++;
	if (i != fin) {
		Trace("\nL%5ld Cl\351 incorrecte (espace dans contenu)  : %s",
		    (long)nblig, texte);
		fautes++;
	}
	return fautes;
}

// The kind of item that the character cp starts, in the run's encoding.
static Genre
genrecar(uint32_t cp)
{
	return utf8 ? genre8(cp) : genre(static_cast<unsigned char>(cp));
}

// The text of a word or sign and of the tag group read after it, as far
// as MAXCLE characters, for the report: lgroupe bytes, ngroupe characters.
static unsigned char groupe[OCTETS * MAXCLE + 1];
static int lgroupe, ngroupe;

// Appends the character of l bytes at car to groupe, while it has room.
static void
engroupe(const unsigned char *car, int l)
{
	if (ngroupe < MAXCLE) {
		memcpy(groupe + lgroupe, car, l);
		lgroupe += l;
		ngroupe++;
	}
}

// Reads one character of a tag group into groupe. Returns its first byte,
// or EOF.
static int
litgroupe(const char *pn)
{
	unsigned char car[OCTETS];
	int l = carac(pn, car);

	if (l == 0)
		return EOF;
	if (car[0] == '\n')
		ligne(pn);
	engroupe(car, l);
	return car[0];
}

// Reads the tag group that follows the word or sign already in groupe,
// the same characters that the pass reads, and reports its first fault.
// Returns the faults counted: 0 or 1.
static int32_t
examinegroupe(const char *pn)
{
	const char *faute = nullptr;
	int c;

	int a = litgroupe(pn);
	int b = a == EOF ? EOF : litgroupe(pn);
	if (b == EOF)
		faute = "fin du fichier";
	else if (a != ' ' || b != '[')
		faute = "pas de \" [\"";
	while ((c = litgroupe(pn)) != EOF && c != ' ')
		if ((c == '\n' || c == ']') && faute == nullptr)
			faute = "cat\351gorie coup\351e";
	while (c != EOF && (c = litgroupe(pn)) != EOF && c != ']')
		if (c == '\n' && faute == nullptr)
			faute = "lemme coup\351";
	if (c == EOF && faute == nullptr)
		faute = "fin du fichier";
	if (faute == nullptr)
		return 0;
	groupe[lgroupe] = 0;
	Trace("\nL%5ld \311tiquettes incorrectes (%s) : %s", (long)nblig,
	    texte8(faute).c_str(), reinterpret_cast<const char *>(groupe));
	return 1;
}

// Decodes the next character of the corpus pn without taking it: returns
// its length and sets *cp, or returns 0 at the end of the data. A sequence
// that is not UTF-8 ends the check.
static int
voitcar(const char *pn, uint32_t *cp)
{
	if (utf8) {
		int l = flvoit8(fp, cp);
		if (l < 0)
			Pas8(pn);
		return l;
	}
	int c = flgetc(fp);
	if (c == EOF)
		return 0;
	flungetc(fp);
	*cp = static_cast<uint32_t>(c);
	return 1;
}

// Reads a word whose first character, l bytes at car, was just read, into
// groupe, as the pass cuts it: at most MAXMOT characters, the next
// character of a longer run dropped.
static void
litmot(const char *pn, const unsigned char *car, int l)
{
	uint32_t cp;

	lgroupe = ngroupe = 0;
	engroupe(car, l);
	while ((l = voitcar(pn, &cp)) > 0 && genrecar(cp) == MOT) {
		if (ngroupe == MAXMOT) {
			fp->pos += l;	// the dropped character
			return;
		}
		engroupe(fp->buf + fp->pos, l);
		fp->pos += l;
	}
}

int32_t
VerifCle(const char *pn, const unsigned char *delim)
{
	int32_t fautes = 0;
	unsigned char car[OCTETS];
	int l;

	TraceNeuve("\n*****COMPTE-RENDU DE LA SEGMENTATION*****\n\n");
	if ((fp = flopen(pn, "r")) == nullptr) {
		int e = errno;
		Trace("\nfichier %s pas ouvert !", pn);
		Abandon(pn, strerror(e));
	}
	Trace("Fichier -- %s -- ouvert pour v\351rification", pn);
	if (etiquettes())
		PrepPolc(delim);
	entree8(fp);
	while ((l = carac(pn, car)) > 0) {
		unsigned char c = car[0];
		if (c == '>') {
			Trace("\nL%5ld Cl\351 incorrecte \t\t\t\t\t\t\t\t: "
			    "Mauvais emplacement de balise de fermeture", (long)nblig);
		} else if (c == '<') {
			bool ferme;
			int fin = capture(pn, &ferme);
			fautes += examine(fin, ferme);
			continue;
		} else if (c == '\n') {
			ligne(pn);
			continue;
		}
		// A word or a sign ('>' among them) is followed by its group.
		if (!etiquettes())
			continue;
		uint32_t cp = c;
		if (utf8)
			decode8(car, l, &cp);
		Genre g = genrecar(cp);
		if (g == MOT) {
			litmot(pn, car, l);
		} else if (g == SIGNE) {
			lgroupe = ngroupe = 0;
			engroupe(car, l);
		} else {
			continue;
		}
		fautes += examinegroupe(pn);
	}
	if (fp->err != 0) {
		int e = fp->err;
		Trace("\nErreur de lecture du fichier %s !", pn);
		Abandon(pn, strerror(e));
	}
	Trace("\n*****Fin de la v\351rification******");
	flclose(fp);
	fp = nullptr;
	return fautes;
}
