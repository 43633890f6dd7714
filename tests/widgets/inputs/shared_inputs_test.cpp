/*
 * Checks the shared inputs and two small chart marks by driving the real widgets: keys are typed
 * into the money field, a day is activated in the calendar that the date picker opens, and the
 * panels and the band are painted into images whose pixels are then read. What a test expects
 * comes from a widget's own state or from a single pixel, so no stored picture is compared.
 */
#include "support/elements_test_support.h"

#include "widgets/badges/bad_trade_tag.h"
#include "widgets/charts/sparkline.h"
#include "widgets/dialogs/dialog_layer.h"
#include "widgets/inputs/date_picker.h"
#include "widgets/inputs/money_field.h"
#include "widgets/inputs/styled_inputs.h"

#include <QCalendarWidget>
#include <QPainter>

namespace tarvolo::testing {
namespace {

TEST(MoneyField, TakesOnlyMoneyTextAndReadsItBack) {
  const int whole = MoneyField::kDefaultWholeDigits;
  const struct {
    int wholeDigits;
    const char *typed;
    const char *shown;
    double value;
  } cases[] = {
      {whole, "12.345", "12.34", 12.34},  // a third decimal is refused
      {whole, "-5", "5", 5},              // no sign
      {whole, "1e5", "15", 15},           // no exponent
      {whole, "1.2.3", "1.23", 1.23},     // one point
      {whole, ".5", ".5", 0.5},
      {whole, "9999999999999999999", "999999999999", 999999999999.0},  // at most 12 whole digits
      {whole, "", "", 0},
      {7, "12345678", "1234567", 1234567},  // the open-trade dialog's bound
      {7, "1234567.891", "1234567.89", 1234567.89},
  };
  for (const auto &c : cases) {
    MoneyField field(c.wholeDigits, nullptr);
    // Typed key by key, so a refused character is dropped and the next one still goes in: in
    // "1.2.3" the second point is lost and the 3 follows, giving 1.23.
    QTest::keyClicks(&field, QString::fromLatin1(c.typed));
    EXPECT_EQ(field.text(), QString::fromLatin1(c.shown)) << c.typed;
    EXPECT_DOUBLE_EQ(field.value(), c.value) << c.typed;
  }
  // Qt's number parser reads these two words as numbers, and a value that is not finite would
  // spoil the sums it enters, so they must give 0.
  EXPECT_EQ(parseMoneyText(QStringLiteral("nan")), 0.0);
  EXPECT_EQ(parseMoneyText(QStringLiteral("inf")), 0.0);
}

TEST(DatePicker, PicksADayWithinItsRangeAndCloses) {
  QWidget window;
  window.resize(600, 500);
  window.show();
  std::optional<QDate> picked;
  DialogLayer *picker = openDatePicker(&window,
                                       {.selected = QDate(2024, 3, 10), .first = QDate(2024, 3, 1), .last = QDate(2024, 3, 20),
                                        .objectName = QStringLiteral("test-picker")},
                                       [&](QDate d) { picked = d; });
  // Picking a day may delete the dialog, so the raw pointer is not used after it; the guard turns
  // null by itself, and the last check takes a deleted dialog as closed.
  QPointer<DialogLayer> guard(picker);
  auto *calendar = picker->findChild<QCalendarWidget *>(QStringLiteral("test-picker-calendar"));
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->minimumDate(), QDate(2024, 3, 1));
  EXPECT_EQ(calendar->maximumDate(), QDate(2024, 3, 20));
  EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 10));
  Q_EMIT calendar->activated(QDate(2024, 3, 12));
  EXPECT_EQ(picked, QDate(2024, 3, 12));
  EXPECT_TRUE(!guard || !guard->isVisible());
}

TEST(SharedInputs, SpinBoxAndTextBoxPaintTheInputPanel) {
  // Both draw the line edits' panel: the pixels at their border are not the
  // window's background.
  for (QWidget *input : std::initializer_list<QWidget *>{new StyledSpinBox, new TextBox}) {
    std::unique_ptr<QWidget> owned(input);
    input->resize(200, 60);
    QImage image(input->size(), QImage::Format_ARGB32_Premultiplied);
    // Starts at alpha 0, so a visible pixel in the middle of the top edge can only come from the
    // widget's own painting.
    image.fill(Qt::transparent);
    input->render(&image);
    EXPECT_NE(qAlpha(image.pixel(100, 1)), 0) << input->metaObject()->className();
  }
}

TEST(Sparkline, LooksAndTheBadTradeBandPaint) {
  // No list yet and a list without candles are different states: a null pointer means still
  // loading.
  EXPECT_EQ(sparklineLook(nullptr), SparklineLook::loading);
  std::vector<Candle> none;
  EXPECT_EQ(sparklineLook(&none), SparklineLook::empty);
  QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter p(&image);
  paintBadTradeBand(p, QRectF(0, 0, 200, 100), QFont(), Qt::white);
  p.end();
  // The band crosses the corner: sand-coloured pixels along it, off the mark.
  EXPECT_EQ(QColor(image.pixel(190, 46)).rgb(), QColor(style::kBadTradeTag.band.toQColor()).rgb());
  EXPECT_FALSE(badTradeMark().isEmpty());
}

}  // namespace
}  // namespace tarvolo::testing
