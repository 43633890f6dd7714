#pragma once

#include "models/common/json_view.h"

#include <functional>
#include <string_view>

namespace tarvolo {

// The one reader of the main backend's envelope {"success", "data", "error"}
// in a 2xx answer, over any document (the client's parsed answers, the
// simdjson documents of the company list and the option chain).
//
// When "success" is the literal true, returns the "data" member (absent when
// there is none). Otherwise throws the envelope's failure as ApiException:
// "error"."code" or "API_ERROR", "error"."message" or "Request failed", with
// `status`. A body that is no object, an "error" that is no object, or a code
// or message that is no text throws UnreadableAnswerException ("PARSE_ERROR",
// "Failed to parse response").
JsonView envelopeData(const JsonView &envelope, int status);

// The envelope's "data" of an answer's text with `status`, read by the fast
// parser (`withJsonDocument`) and handed to `use` while the document lives.
// The envelope's failure is thrown as envelopeData throws it, once the
// document is gone; text nested deeper than the client reads throws
// UnreadableAnswerException ("Response nested too deeply"), text that is no
// JSON JsonReadError.
void withEnvelopeData(std::string_view text, int status, const std::function<void(const JsonView &data)> &use);

}  // namespace tarvolo
