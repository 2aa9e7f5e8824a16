// AllocTab: allocation of the article store at the start of a run.

#include "core/globals.h"
#include "core/pages.h"
#include "core/store.h"
#include "io/trace.h"

void
AllocTab()
{
	ptrzon2 = static_cast<Article *>(PrendPages(sizeof(Article) * MAXART));
	list = static_cast<Article **>(PrendPages(sizeof(Article *) * MAXART));
	list1 = static_cast<Article **>(PrendPages(sizeof(Article *) * MAXART));
	captab = MAXART;

	siz6 = 60 * MAXART;
	GrowPool(siz6);

	// The figure counts 64 bytes an article, as the tables were first
	// sized; it is a fixed report of the initial capacity.
	ik = (64 * MAXART + siz6) / 1024;
	Trace("\nMAXART (Maximum d'articles trait\351s) = %ld", (long)MAXART);
	Trace("\nAllocation de %ldK", (long)ik);
}
