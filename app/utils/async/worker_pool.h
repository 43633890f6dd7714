#pragma once

class QThreadPool;

namespace tarvolo {

// The threads our own work runs on (decodes, parses, scales, large frees).
// Not the toolkit's global pool: the raster painter splits its large fills,
// image conversions and smooth scales over that one and the UI thread waits
// for them, so a paint queued behind a parse of a large answer would wait for
// the parse.
QThreadPool &workerPool();

}  // namespace tarvolo
