// The backend client's decode path (envelope, "data", error body) under
// random answers: mutations of what the backend sends, deep, wide, huge and
// malformed bodies, with any status and content type. An answer reads or
// fails with an ApiException; nothing else, and what reads is safe to copy.

#include "reader_registry.h"

#include "services/api/api_client.h"
#include "services/api/api_exception.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace tarvolo::fuzz {
namespace {

constexpr double kClientShare = 0.2;
using FuzzClock = std::chrono::steady_clock;

int depthOf(const Json &value) {
  // Iterative: the point is that a value may be deep.
  int deepest = 0;
  std::vector<std::pair<const Json *, int>> stack{{&value, 0}};
  while (!stack.empty()) {
    auto [v, depth] = stack.back();
    stack.pop_back();
    if (!v->is_structured()) continue;
    deepest = std::max(deepest, depth + 1);
    for (const Json &child : *v) stack.push_back({&child, depth + 1});
  }
  return deepest;
}

// Nested lists and objects `depth` levels deep, closed or cut off.
std::string nested(Generator &g, int depth, bool closed) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    if (g.chance(50)) {
      open += '[';
      close += ']';
    } else {
      open += "{\"k\":";
      close += '}';
    }
  }
  std::string inner = g.chance(50) ? "1" : "\"x\"";
  if (!closed) return open + inner;
  return open + inner + std::string(close.rbegin(), close.rend());
}

struct Answer {
  std::string body;
  int status = 200;
  QByteArray contentType = "application/json";
  qint64 maxBodyBytes = ApiClient::kDefaultMaxBodyBytes;
  bool mustBeRefused = false;  // a 2xx body nested beyond the limit, or over the size limit
};

Answer randomAnswer(Generator &g, const std::vector<Json> &seeds) {
  static const int kStatuses[] = {200, 200, 200, 201, 204, 299, 301, 400, 401, 403, 404, 429, 500, 502, 503};
  static const char *const kTypes[] = {"application/json", "application/json; charset=utf-8", "text/html", "",
                                       "application/json; charset=ISO-8859-1", "application/json; charset=bogus"};
  Answer a;
  a.status = kStatuses[g.below(static_cast<int>(std::size(kStatuses)))];
  a.contentType = kTypes[g.below(static_cast<int>(std::size(kTypes)))];
  const bool ok = a.status >= 200 && a.status <= 299;
  const Json &seed = seeds[static_cast<std::size_t>(g.below(static_cast<int>(seeds.size())))];
  switch (g.below(8)) {
    case 0:
    case 1: {  // what the backend sends, with a few members changed
      Json envelope = {{"success", g.chance(80) ? Json(true) : g.value(1)}, {"data", g.mutate(seed)}};
      if (g.chance(20)) envelope["error"] = g.chance(50) ? g.value(2) : Json{{"code", g.value(0)}, {"message", g.value(0)}};
      a.body = envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
      break;
    }
    case 2: {  // byte damage
      a.body = g.mutateText(Json{{"success", true}, {"data", seed}}.dump());
      break;
    }
    case 3: {  // deep, in "data", in "error" or bare
      const int limit = ApiClient::kMaxJsonDepth;
      const int depth = g.chance(50) ? limit - 3 + g.below(6) : 1 + g.below(20 * limit);
      const bool closed = g.chance(80);
      const std::string deep = nested(g, depth, closed);
      switch (g.below(3)) {
        case 0:
          a.body = "{\"success\":true,\"data\":" + deep + "}";
          a.mustBeRefused = ok && depth + 1 > limit;
          break;
        case 1: a.body = "{\"success\":false,\"error\":" + deep + "}"; break;
        default:
          a.body = deep;
          a.mustBeRefused = ok && depth > limit;
          break;
      }
      if (a.contentType.contains("charset=")) a.contentType = "application/json";  // keep it decodable
      break;
    }
    case 4: {  // wide
      Json list = Json::array();
      const int n = 100 + g.below(5000);
      for (int i = 0; i < n; ++i) list.push_back(g.chance(10) ? Json(seed) : Json(i));
      a.body = Json{{"success", true}, {"data", list}}.dump(-1, ' ', false, Json::error_handler_t::replace);
      break;
    }
    case 5: {  // over a limit the call set
      a.body = Json{{"success", true}, {"data", std::string(static_cast<std::size_t>(2000 + g.below(5000)), 'x')}}.dump();
      a.maxBodyBytes = 1 + g.below(2000);
      a.mustBeRefused = ok;
      break;
    }
    case 6: {  // text that is no JSON
      a.body = g.chance(50) ? "<html><body>Bad gateway</body></html>" : g.trickyText();
      break;
    }
    default: {  // any value
      a.body = g.value(4).dump(-1, ' ', false, Json::error_handler_t::replace);
      break;
    }
  }
  return a;
}

TEST(ClientDecodeFuzz, AnswersReadOrFailWithApiErrorsOnly) {
  Generator g(FuzzRun::seed() + 7);
  std::vector<Json> seeds;
  for (const FuzzReader &r : readers()) {
    if (!r.read) continue;
    for (Json &s : r.seeds(g)) seeds.push_back(std::move(s));
  }
  ASSERT_FALSE(seeds.empty());

  const long long n = FuzzRun::cap(3000);
  const auto deadline = FuzzClock::now() + FuzzRun::budget(kClientShare);
  long long documents = 0, read = 0, refused = 0;
  int failures = 0;
  for (long long i = 0; i < n && failures < 5 && (i % 32 != 0 || FuzzClock::now() < deadline); ++i) {
    const Answer a = randomAnswer(g, seeds);
    const QByteArray body = QByteArray::fromStdString(a.body);
    ++documents;
    const bool wholeEnvelope = g.chance(20);
    try {
      const Json result = ApiClient::readAnswer(a.status, body, a.contentType, wholeEnvelope, a.maxBodyBytes);
      ++read;
      if (a.mustBeRefused) {
        ADD_FAILURE() << "a body beyond the limits was read: " << a.body.substr(0, 300);
        ++failures;
      }
      // What reads is bounded, so copying and writing it are safe.
      if (depthOf(result) > ApiClient::kMaxJsonDepth) {
        ADD_FAILURE() << "a result nested " << depthOf(result) << " deep";
        ++failures;
      }
      const Json copy = result;
      EXPECT_EQ(copy.dump(-1, ' ', false, Json::error_handler_t::replace).empty(), false);
    } catch (const UnreadableAnswerException &e) {
      ++refused;
      EXPECT_TRUE(a.status >= 200 && a.status <= 299) << "an unreadable error body decides by status: " << e.what();
    } catch (const ApiException &) {
      if (a.mustBeRefused) {
        ADD_FAILURE() << "a refused body must fail as unreadable: " << a.body.substr(0, 300);
        ++failures;
      }
    } catch (const std::exception &e) {
      ADD_FAILURE() << "failed with " << typeid(e).name() << ": " << e.what() << "\nbody: " << a.body.substr(0, 300);
      ++failures;
    }
  }
  std::printf("client decode fuzz: %lld answers (%lld read, %lld refused as unreadable)\n", documents, read, refused);
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace tarvolo::fuzz
