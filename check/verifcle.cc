// The markup check: see verifcle.h.

#include "check/verifcle.h"

#include <cerrno>
#include <cstring>

#include "core/globals.h"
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

int32_t
VerifCle(const char *pn)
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
	while ((c = flgetc(fp)) != EOF) {
		if (c == '>') {
			Trace("\nL%5ld Cl\351 incorrecte \t\t\t\t\t\t\t\t: "
			    "Mauvais emplacement de balise de fermeture", (long)nblig);
		} else if (c == '<') {
			bool ferme;
			int fin = capture(pn, &ferme);
			fautes += examine(fin, ferme);
		} else if (c == '\n') {
			ligne(pn);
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
