#pragma once

#include "models/common/json_view.h"

#include <functional>
#include <string_view>

namespace tarvolo {

// Parses JSON text with the fast parser and hands the root value to `use`
// while the document is alive (the views point into it). Text the fast parser
// rejects but the ordered parser accepts (integers beyond 64 bits, reals out of
// range) is read through the ordered parser, so both read the same documents.
// Invalid JSON, and JSON nested deeper than the fast parser's depth (1024),
// throws JsonReadError ("parse error: ...").
void withJsonDocument(std::string_view text, const std::function<void(const JsonView &root)> &use);

// The ordered parser only; JsonReadError for invalid JSON.
Json parseJsonText(std::string_view text);

}  // namespace tarvolo
