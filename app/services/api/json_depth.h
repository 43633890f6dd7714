#pragma once

#include <string_view>

namespace tarvolo {

// Every record of the backends nests a few levels; an answer nested deeper
// than this is refused before it is parsed (copies, comparisons and writes of
// JSON recurse, and a hostile body 100,000 levels deep would end the stack).
inline constexpr int kMaxJsonDepth = 256;

// True when `text` holds arrays or objects nested deeper than `limit`. Only
// structure is looked at (brackets outside strings), so this is one quick
// pass before the parser, and a refused body is never built in memory.
bool jsonNestsDeeperThan(std::string_view text, int limit = kMaxJsonDepth);

}  // namespace tarvolo
