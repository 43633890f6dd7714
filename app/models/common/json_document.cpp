#include "models/common/json_document.h"

#include "models/common/json_errors.h"
#include "models/common/memory_advice.h"

#include <simdjson.h>

#include <cstring>
#include <memory>

namespace tarvolo {

namespace {

// From this size on a document's buffers are laid out for huge pages.
constexpr std::size_t kLargeDocument = std::size_t(1) << 20;

// A parser's buffers for documents of `capacity` bytes, advised for huge
// pages: the tape (a word or two per value), the copied strings and the
// structural positions, each sized as the parser sizes them at least.
void allocateForLargeDocuments(simdjson::dom::parser &parser, std::size_t capacity) {
  if (parser.allocate(capacity) != simdjson::SUCCESS) return;
  adviseHugePages(parser.doc.tape.get(), (capacity + 3) * sizeof(std::uint64_t));
  adviseHugePages(parser.doc.string_buf.get(), 5 * capacity / 3);
  if (parser.implementation) adviseHugePages(parser.implementation->structural_indexes.get(), capacity * sizeof(std::uint32_t));
}

// The text copied with the padding the parser reads past its end, into a
// buffer kept for the thread's next large document (the parser would copy it
// into a buffer of its own just the same, page by page).
struct PaddedCopy {
  std::unique_ptr<char[]> bytes;
  std::size_t capacity = 0;

  const char *of(std::string_view text) {
    const std::size_t needed = text.size() + simdjson::SIMDJSON_PADDING;
    if (needed > capacity) {
      bytes = std::make_unique_for_overwrite<char[]>(needed);
      capacity = needed;
      adviseHugePages(bytes.get(), capacity);
    }
    std::memcpy(bytes.get(), text.data(), text.size());
    std::memset(bytes.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    return bytes.get();
  }
};

}  // namespace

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
  simdjson::error_code error = simdjson::SUCCESS;
  if (text.size() >= kLargeDocument) {
    thread_local PaddedCopy copy;
    if (parser.capacity() < text.size()) allocateForLargeDocuments(parser, text.size());
    error = parser.parse(copy.of(text), text.size(), false).get(root);
  } else {
    error = parser.parse(text.data(), text.size(), true).get(root);
  }
  if (!error) {
    use(JsonView::fromElement(root));
    return;
  }
  // Nesting past the parser's depth is a hostile document, not one for the
  // slower reader to try: it is refused like unreadable text.
  if (error == simdjson::DEPTH_ERROR) throw JsonReadError("parse error: the document is nested too deeply");
  const Json doc = parseJsonText(text);
  use(JsonView::of(doc));
}

}  // namespace tarvolo
