// Helpers of the result writers: see fichier.h.

#include "output/fichier.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "io/flux.h"
#include "io/trace.h"

char *
NomFic(const char *bn, const char *ext)
{
	size_t l = strlen(bn);
	char *nom = static_cast<char *>(malloc(l + strlen(ext) + 1));
	if (nom == nullptr)
		ManqueMemoire();
	memcpy(nom, bn, l);
	strcpy(nom + l, ext);
	return nom;
}

Flux *
CreeFic(const char *nom, const char *mode)
{
	Flux *f = flopen(nom, mode);
	if (f == nullptr) {
		// Kept before Trace, which may change errno.
		int e = errno;
		Trace("\n\"%s\": ne peut etre ouvert\n", nom);
		Abandon(nom, strerror(e));
	}
	return f;
}

int
EcriDecimal(char *dst, int32_t v)
{
	char tmp[12];
	int l = 0;
	// Widened to 64 bits before negating, so v = INT32_MIN gives u = 2147483648: ten digits plus
	// the sign, at most 11 characters.
	int64_t u = v < 0 ? -static_cast<int64_t>(v) : v;

	// A do-while, so that v = 0 still writes "0".
	do
		tmp[l++] = static_cast<char>('0' + u % 10);
	while ((u /= 10) != 0);
	if (v < 0)
		tmp[l++] = '-';
	// The digits came least significant first; they are copied back reversed.
	for (int i = 0; i < l; i++)
		dst[i] = tmp[l - 1 - i];
	return l;
}
