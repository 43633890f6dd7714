// The text widgets keep their measured layout per text, font and width; each
// change of one of them must give the layout a fresh widget would measure.
#include "themes/app_theme_dark.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/charts/pie/pie_legend.h"
#include "widgets/text/elided_text.h"
#include "widgets/text/eliding_label.h"
#include "widgets/text/wrapping_label.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QFont>
#include <QLabel>

#include <functional>
#include <vector>

namespace tarvolo::testing {
namespace {

// Long enough to need several lines at narrow widths and fewer at wide ones, so a stale height
// shows up as a wrong one.
const QString kLong = QStringLiteral(
    "Revenue grew for the fifth year in a row while the operating margin held near its ten-year average, "
    "and the company kept buying back its own shares.");

// Starts from a QLabel's default font, so sizes differ between cases but the family does not.
QFont sizedFont(int pixels) {
  QFont f = QLabel().font();
  f.setPixelSize(pixels);
  return f;
}

// A plain QLabel set up as `label` is: the height it measures without a cache.
int freshHeight(const QLabel &label, int width) {
  // A new label has nothing remembered from earlier calls. Any further property that affects the
  // height must be copied here too, or the comparison drifts.
  QLabel fresh;
  fresh.setTextFormat(label.textFormat());
  fresh.setWordWrap(label.wordWrap());
  // The font copied is the resolved one, so a size from a style sheet carries over although
  // `fresh` has no styled parent.
  fresh.setFont(label.font());
  fresh.setMargin(label.margin());
  fresh.setIndent(label.indent());
  fresh.setAlignment(label.alignment());
  fresh.setContentsMargins(label.contentsMargins());
  fresh.setText(label.text());
  return fresh.heightForWidth(width);
}

TEST(WrappingLabel, EachChangeAfterAMeasurementGivesTheFreshHeight) {
  struct Case {
    const char *name;
    // The change goes through QLabel&, where setters such as setText() and setMargin() are not
    // virtual. Hiding them in the subclass would therefore not be enough to notice a change.
    std::function<void(QLabel &)> change;
  };
  const std::vector<Case> cases = {
      {"shorter text", [](QLabel &l) { l.setText(QStringLiteral("Short")); }},
      {"longer text", [](QLabel &l) { l.setText(kLong + QStringLiteral(" ") + kLong); }},
      {"larger font", [](QLabel &l) { l.setFont(sizedFont(22)); }},
      {"no wrapping", [](QLabel &l) { l.setWordWrap(false); }},
      {"contents margins", [](QLabel &l) { l.setContentsMargins(30, 12, 30, 12); }},
      {"margin", [](QLabel &l) { l.setMargin(14); }},
      {"rich text with breaks", [](QLabel &l) {
         l.setTextFormat(Qt::RichText);
         l.setText(QStringLiteral("<b>One</b><br>two<br>three<br>four"));
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WrappingLabel label(kLong);
    label.setWordWrap(true);
    label.setTextFormat(Qt::PlainText);
    label.setFont(sizedFont(13));
    // This first measurement fills the cache. Without it the change would meet an empty cache and
    // a stale height could not appear.
    const int before = label.heightForWidth(160);
    ASSERT_EQ(before, freshHeight(label, 160));
    c.change(label);
    EXPECT_EQ(label.heightForWidth(160), freshHeight(label, 160));
  }
}

TEST(WrappingLabel, KeepsAHeightPerWidthAndMeasuresANewWidth) {
  WrappingLabel label(kLong);
  label.setWordWrap(true);
  label.setFont(sizedFont(13));
  // More widths than it keeps, asked twice over: each answer stays the fresh one.
  const std::vector<int> widths = {120, 200, 320, 480, 640, 120, 640, 90};
  // The list holds six distinct widths, with 120 and 640 repeated. The second round asks again for
  // widths that may have been dropped meanwhile.
  for (int round = 0; round < 2; ++round) {
    for (const int w : widths) EXPECT_EQ(label.heightForWidth(w), freshHeight(label, w)) << "width " << w;
  }
  // Shows that width really matters for this text; otherwise one height returned for every width
  // could pass the loop.
  EXPECT_GT(label.heightForWidth(120), label.heightForWidth(640));
}

TEST(WrappingLabel, AFontFromAStyleSheetIsMeasuredAnew) {
  QWidget parent;
  auto *label = new WrappingLabel(kLong, &parent);
  label->setWordWrap(true);
  const int before = label->heightForWidth(200);
  parent.setStyleSheet(QStringLiteral("QLabel { font-size: 28px; }"));
  // The label is not shown, so polishing is forced here to apply the style sheet's font before
  // measuring.
  label->ensurePolished();
  EXPECT_EQ(label->heightForWidth(200), freshHeight(*label, 200));
  EXPECT_GT(label->heightForWidth(200), before);
}

TEST(ElidingLabel, TextStyleAndWidthChangesGiveTheFreshLines) {
  style::TextStyle small;
  small.size = 12;
  style::TextStyle large = small;
  large.size = 24;
  ElidingLabel label(kLong, small, style::ColorRef{}, 2);
  label.resize(220, 40);
  const auto expectFresh = [&](const style::TextStyle &st, const QString &text, int width) {
    const QFont font = toQFont(st, themeOf(&label));
    // The limit of 1 << 20, about a million lines, is in effect none, so this counts the lines the
    // full text needs. More than two means that the label must report itself as elided.
    const bool cut = elideToLines(text, font, width, 1 << 20).size() > 2;
    EXPECT_EQ(label.shownLines(), elideToLines(text, font, width, 2));
    EXPECT_EQ(label.isElided(), cut);
  };
  (void)label.heightForWidth(220);
  expectFresh(small, kLong, 220);

  label.setText(QStringLiteral("Fits"));
  expectFresh(small, QStringLiteral("Fits"), 220);
  EXPECT_FALSE(label.isElided());

  label.setText(kLong);
  // Text and style both change before the next check, so the lines must match the new pair and not
  // either earlier state.
  label.setTextStyle(large);
  expectFresh(large, kLong, 220);

  label.resize(900, 40);
  expectFresh(large, kLong, 900);
  // Heights are whole numbers, so adding 1 turns this into "not taller": equal heights pass, since
  // both widths may fill two lines.
  EXPECT_LT(label.heightForWidth(900), label.heightForWidth(220) + 1);
}

TEST(PieLegend, NewRowsOrAThemeWithAnotherFontAreMeasuredAnew) {
  const std::vector<PieSlice> few = {{QStringLiteral("Apple"), 120}, {QStringLiteral("Microsoft"), 80}};
  std::vector<PieSlice> many = few;
  // Brings the legend to 14 rows, enough to make it taller than with two.
  for (int i = 0; i < 12; ++i) many.push_back({QStringLiteral("Company number %1").arg(i), 10.0 + i});

  PieLegend legend(PieLegend::Form::panel, few);
  const int fewHeight = legend.heightForWidth(300);
  EXPECT_EQ(fewHeight, PieLegend(PieLegend::Form::panel, few).heightForWidth(300));

  legend.setRows(many);
  // The expected height comes from a legend built with these rows from the start, which has no
  // earlier measurement to reuse.
  EXPECT_EQ(legend.heightForWidth(300), PieLegend(PieLegend::Form::panel, many).heightForWidth(300));
  EXPECT_GT(legend.heightForWidth(300), fewHeight);
  // The same rows flow onto fewer lines when wider.
  EXPECT_LT(legend.heightForWidth(900), legend.heightForWidth(300));

  // Only the family differs from the dark theme, so a layout kept under the old font is what this
  // would expose.
  AppTheme wide = AppThemeDark::theme();
  wide.fontFamily = QStringLiteral("DejaVu Sans Mono");
  const std::vector<QRectF> before = legend.entryRects(300);
  setWidgetTheme(&legend, wide);
  PieLegend fresh(PieLegend::Form::panel, many);
  setWidgetTheme(&fresh, wide);
  const std::vector<QRectF> after = legend.entryRects(300);
  EXPECT_EQ(after, fresh.entryRects(300));
  // Guards the equality above: had the new font left the rectangles unchanged, stale ones would
  // have matched as well.
  EXPECT_NE(after, before);
}

}  // namespace
}  // namespace tarvolo::testing
