#include "models/common/json_document.h"

#include "models/common/json_errors.h"

#include <simdjson.h>

namespace tarvolo {

Json parseJsonText(std::string_view text) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception &e) {
    throw JsonReadError(std::string("parse error: ") + e.what());
  }
}

void withJsonDocument(std::string_view text, const std::function<void(const JsonView &root)> &use) {
  // One parser per thread: it keeps its buffers between documents.
  thread_local simdjson::dom::parser parser;
  simdjson::dom::element root;
  const auto error = parser.parse(text.data(), text.size(), true).get(root);
  if (!error) {
    use(JsonView::fromElement(root));
    return;
  }
  const Json doc = parseJsonText(text);
  use(JsonView::of(doc));
}

}  // namespace tarvolo
