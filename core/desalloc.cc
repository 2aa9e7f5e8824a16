// DesAlloc and EffaceTxn: the last two stages of a run.

#include <cstdlib>

#include <unistd.h>

#include "core/globals.h"
#include "core/store.h"
#include "io/trace.h"

void
DesAlloc()
{
	free(ptrzon2);
	ptrzon2 = nullptr;
	Trace("\nlib\351ration de ptrzon2");
	free(list);
	list = nullptr;
	Trace("\nlib\351ration de list");
	free(list1);
	list1 = nullptr;
	Trace("\nlib\351ration de list1");
	captab = 0;
	LiberePool();
	Trace("\nlib\351ration de msg");
}

void
EffaceTxn()
{
	unlink("xxxx.txn");
}
