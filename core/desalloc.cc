// DesAlloc and EffaceTxn: the last two stages of a run.

#include "core/globals.h"
#include "core/pages.h"
#include "core/store.h"
#include "io/flux.h"
#include "io/trace.h"

void
DesAlloc()
{
	RendPages(ptrzon2, sizeof(Article) * captab);
	ptrzon2 = nullptr;
	Trace("\nlib\351ration de ptrzon2");
	RendPages(list, sizeof(Article *) * captab);
	list = nullptr;
	Trace("\nlib\351ration de list");
	RendPages(list1, sizeof(Article *) * captab);
	list1 = nullptr;
	Trace("\nlib\351ration de list1");
	captab = 0;
	LiberePool();
	Trace("\nlib\351ration de msg");
}

// The code file has no name (see flbrouillon): closing it removes it.
// When it has become bn.num (EcriTexNum), it is gone already.
void
EffaceTxn()
{
	if (ftnum != nullptr)
		flclose(ftnum);
	ftnum = nullptr;
}
