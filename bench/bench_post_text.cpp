// Highlighting a post (app/widgets/social/post_text): a
// 10,000-character text holding 1,000 tokens ("$TICKER", "@name", "#tag" and
// web addresses in turn) split into its plain and highlighted pieces. The
// target is under 2 ms per post.
//
// Counters: "pieces" of the split, "highlighted" among them.
#include "widgets/social/post_text.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tarvolo;

QString longPost() {
  const QString tokens[] = {QStringLiteral("$AAPL"), QStringLiteral("@bob"), QStringLiteral("#options"),
                            QStringLiteral("https://x.io/a")};
  QString text;
  text.reserve(10'000);
  for (int i = 0; i < 1000; ++i) {
    const QString &token = tokens[i % 4];
    text += token;
    // Plain words up to 10 characters per token in all.
    text += QString(std::max<qsizetype>(1, 10 - token.size()), QLatin1Char(' '));
  }
  return text;
}

void BM_HighlightLongPost(benchmark::State &state) {
  const QString post = longPost();
  QList<PostTextPiece> pieces;
  for (auto _ : state) {
    pieces = highlightPostText(post);
    benchmark::DoNotOptimize(pieces);
  }
  qsizetype highlighted = 0;
  for (const PostTextPiece &p : pieces) highlighted += p.type.has_value() ? 1 : 0;
  state.counters["pieces"] = double(pieces.size());
  state.counters["highlighted"] = double(highlighted);
  state.counters["characters"] = double(post.size());
}
BENCHMARK(BM_HighlightLongPost)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
