// Allocation, growth and release of the article store.
//
// AllocTab sizes the store from MAXART once per run. A corpus that needs
// more articles or more text than that grows it: GrowTab enlarges the
// article table and both lists together, GrowPool adds a block to the
// string pool. Pool blocks never move, so `chaine` pointers stay valid;
// the article table may move, so nothing keeps a pointer into it while the
// segmentation pass can still create articles.

#ifndef SEGM_CORE_STORE_H
#define SEGM_CORE_STORE_H

#include <cstddef>
#include <cstdint>

// Allocates ptrzon2, list, list1 and the first pool block, and writes two
// trace lines.
void AllocTab();

// Makes room for at least `need` entries in ptrzon2, list and list1.
void GrowTab(int32_t need);

// Starts a new pool block of at least `need` bytes at p6.
void GrowPool(size_t need);

// Releases every pool block.
void LiberePool();

// Releases ptrzon2, list, list1 and the string pool, writing four trace
// lines.
void DesAlloc();

// Closes "xxxx.txn", which removes it.
void EffaceTxn();

#endif
