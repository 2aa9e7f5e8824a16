// UTF-8 decoding and encoding: see utf8.h.

#include "io/utf8.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "io/flux.h"
#include "io/trace.h"

bool utf8;

int
decode8(const unsigned char *p, size_t n, uint32_t *cp)
{
	if (n == 0)
		return 0;
	unsigned char c = p[0];
	if (c < 0x80) {
		*cp = c;
		return 1;
	}
	// The length a lead byte announces, and the least code point of
	// that length: a smaller one is an overlong form.
	int l;
	uint32_t v, min;
	if (c >= 0xC2 && c <= 0xDF) {
		l = 2;
		v = c & 0x1F;
		min = 0x80;
	} else if (c >= 0xE0 && c <= 0xEF) {
		l = 3;
		v = c & 0x0F;
		min = 0x800;
	} else if (c >= 0xF0 && c <= 0xF4) {
		l = 4;
		v = c & 0x07;
		min = 0x10000;
	} else {
		return -1;
	}
	if (n < static_cast<size_t>(l))
		return -1;
	for (int i = 1; i < l; i++) {
		if ((p[i] & 0xC0) != 0x80)
			return -1;
		v = v << 6 | (p[i] & 0x3F);
	}
	if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
		return -1;
	*cp = v;
	return l;
}

int
encode8(uint32_t cp, unsigned char *d)
{
	if (cp < 0x80) {
		d[0] = static_cast<unsigned char>(cp);
		return 1;
	}
	if (cp < 0x800) {
		d[0] = static_cast<unsigned char>(0xC0 | cp >> 6);
		d[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
		return 2;
	}
	if (cp < 0x10000) {
		d[0] = static_cast<unsigned char>(0xE0 | cp >> 12);
		d[1] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
		d[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
		return 3;
	}
	d[0] = static_cast<unsigned char>(0xF0 | cp >> 18);
	d[1] = static_cast<unsigned char>(0x80 | (cp >> 12 & 0x3F));
	d[2] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
	d[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
	return 4;
}

std::string
latin8(const char *s)
{
	std::string t;
	unsigned char d[4];

	for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); *p != 0; p++)
		t.append(reinterpret_cast<char *>(d), encode8(*p, d));
	return t;
}

std::string
texte8(const char *s)
{
	return utf8 ? latin8(s) : s;
}

// True when the bytes p[0, n) are the start of a sequence that n cuts: a
// lead byte and fewer continuation bytes than it announces.
static bool
coupe8(const unsigned char *p, size_t n)
{
	size_t l = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : 2;

	if (p[0] < 0xC2 || p[0] > 0xF4 || n >= l)
		return false;
	for (size_t i = 1; i < n; i++)
		if ((p[i] & 0xC0) != 0x80)
			return false;
	return true;
}

bool
Averti8(const char *nom, const unsigned char *p, size_t n)
{
	bool bom = n >= sizeof BOM && memcmp(p, BOM, sizeof BOM) == 0;
	bool multi = false;
	uint32_t cp;

	for (size_t i = 0; i < n && !bom; ) {
		int l = decode8(p + i, n - i, &cp);
		if (l < 0) {
			if (!coupe8(p + i, n - i))
				return false;
			break;
		}
		multi |= l > 1;
		i += l;
	}
	if (bom || multi)
		fprintf(stderr, "segmauto: %s: looks like UTF-8, read as Latin-1 (use --utf8)\n", nom);
	return bom || multi;
}

int
flvoit8tout(Flux *f, uint32_t *cp)
{
	if (f->len - f->pos < 4 && flremplit(f, 4) == 0) {
		flfill(f);	// which finds the end and sets eof
		return 0;
	}
	return decode8(f->buf + f->pos, f->len - f->pos, cp);
}

int
flprends(Flux *f, unsigned char *d)
{
	if (!utf8) {
		int c = flgetc(f);
		if (c == EOF)
			return 0;
		d[0] = static_cast<unsigned char>(c);
		return 1;
	}
	uint32_t cp;
	int l = flvoit8(f, &cp);
	if (l > 0) {
		memcpy(d, f->buf + f->pos, l);
		f->pos += l;
	}
	return l;
}

// The start of a text that Averti8 looks at.
static const size_t DEBUT8 = 64 * 1024;

void
entree8(Flux *f)
{
	if (utf8) {
		if (flremplit(f, sizeof BOM) >= sizeof BOM &&
		    memcmp(f->buf + f->pos, BOM, sizeof BOM) == 0)
			f->pos += sizeof BOM;
		return;
	}
	// What the first read gives: a whole buffer from a file, and no wait
	// for more from a pipe.
	if (flgetc(f) == EOF)
		return;
	flungetc(f);
	size_t n = f->len - f->pos;
	Averti8(f->nom, f->buf + f->pos, n < DEBUT8 ? n : DEBUT8);
}

void
Pas8Ici(const char *nom, long ligne, long octet)
{
	Trace("\nFichier %s : ligne %ld, octet %ld, pas en UTF-8 !", nom, ligne, octet);
	char raison[64];
	snprintf(raison, sizeof raison, "line %ld, byte %ld: not UTF-8", ligne, octet);
	Abandon(nom, raison);
}

void
Pas8(const char *nom)
{
	struct stat st;

	if (stat(nom, &st) != 0 || !S_ISREG(st.st_mode)) {
		Trace("\nFichier %s pas en UTF-8 !", nom);
		Abandon(nom, "not UTF-8");
	}
	long ligne = 1, octet = 1;
	Flux *f = flopen(nom, "rb");
	uint32_t cp;

	// The first sequence that is not UTF-8, by line and byte, counting
	// CR as a byte of its line.
	while (f != nullptr) {
		int l = flvoit8(f, &cp);
		if (l <= 0)
			break;
		f->pos += l;
		octet += l;
		if (cp == '\n') {
			ligne++;
			octet = 1;
		}
	}
	if (f != nullptr)
		flclose(f);
	Pas8Ici(nom, ligne, octet);
}
