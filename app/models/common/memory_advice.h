#pragma once

#include <cstddef>

namespace tarvolo {

// Asks the system to back a large block with huge pages (2 MB) where it
// offers them (Linux's transparent huge pages; elsewhere nothing happens).
// Memory a process has not touched before is given to it page by page on
// first touch, and on a virtual machine every such fault is costly: a decode
// of 100,000 candles touches some 200 MB of fresh memory, 50,000 faults at
// 4 KB but a hundred at 2 MB. Only the whole 2 MB steps inside the block are
// advised; a block below 4 MB is left alone. The contents are not touched.
void adviseHugePages(const void *data, std::size_t bytes);

}  // namespace tarvolo
