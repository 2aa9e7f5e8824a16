// The markup check: see verifcle.h.

#include "check/verifcle.h"

#include <cerrno>
#include <cstring>

#include "core/globals.h"
#include "core/segmtext.h"
#include "io/flux.h"
#include "io/trace.h"

// Capture size: the '<' and at most 249 bytes after it.
static const int MAXCLE = 250;

static unsigned char cle[MAXCLE + 1];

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
// ended it, and returns its end position: that of the '>' or '<' that
// ended it, else the length of the capture.
static int
capture(const char *pn, bool *ferme)
{
	int pos;

	cle[0] = '<';
	*ferme = false;
	for (pos = 1; pos < MAXCLE; pos++) {
		int c = flgetc(fp);
		if (c == EOF)
			break;
		cle[pos] = static_cast<unsigned char>(c);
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

// The text of a word or sign and of the tag group read after it, as far
// as MAXCLE bytes, for the report.
static unsigned char groupe[MAXCLE + 1];
static int lgroupe;

// Reads one byte of a tag group into groupe. Returns it, or EOF.
static int
litgroupe(const char *pn)
{
	int c = flgetc(fp);

	if (c == EOF)
		return EOF;
	if (c == '\n')
		ligne(pn);
	if (lgroupe < MAXCLE)
		groupe[lgroupe++] = static_cast<unsigned char>(c);
	return c;
}

// Reads the tag group that follows the word or sign already in groupe,
// the same bytes that the pass reads, and reports its first fault.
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
	Trace("\nL%5ld \311tiquettes incorrectes (%s) : %s", (long)nblig, faute,
	    reinterpret_cast<const char *>(groupe));
	return 1;
}

// Reads a word whose first byte c was just read into groupe, as the pass
// cuts it: at most MAXMOT bytes, the next byte of a longer run dropped.
static void
litmot(int c)
{
	lgroupe = 0;
	groupe[lgroupe++] = static_cast<unsigned char>(c);
	while ((c = flgetc(fp)) != EOF) {
		if (type2[c] != '1') {
			flungetc(fp);
			return;
		}
		if (lgroupe == MAXMOT)
			return;
		groupe[lgroupe++] = static_cast<unsigned char>(c);
	}
}

int32_t
VerifCle(const char *pn, const unsigned char *delim)
{
	int32_t fautes = 0;
	int c;

	TraceNeuve("\n*****COMPTE-RENDU DE LA SEGMENTATION*****\n\n");
	if ((fp = flopen(pn, "r")) == nullptr) {
		int e = errno;
		Trace("\nfichier %s pas ouvert !", pn);
		Abandon(pn, strerror(e));
	}
	Trace("Fichier -- %s -- ouvert pour v\351rification", pn);
	if (etiquettes())
		PrepPolc(delim);
	while ((c = flgetc(fp)) != EOF) {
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
		if (etiquettes() && c > ' ') {
			if (type2[c] == '1') {
				litmot(c);
			} else {
				lgroupe = 1;
				groupe[0] = static_cast<unsigned char>(c);
			}
			fautes += examinegroupe(pn);
		}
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
