#include "style/typography.h"
#include "themes/font_loader.h"
#include "themes/theme_painter.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

// The figures role sets every digit on one advance at each weight the app
// uses, while the house font's own digits differ ("1" is narrower than "0").
TEST(TabularFigures, DigitsShareOneAdvanceAtEveryWeight) {
  ASSERT_TRUE(loadBundledFonts().families.contains(QString::fromLatin1(style::kTabularFontFamily.data())));
  const QString family = QString::fromLatin1(style::kFontFamily.data());
  for (int weight : {style::weight::light, style::weight::regular, style::weight::medium, style::weight::semiBold,
                     style::weight::bold}) {
    const style::TextStyle plain{.size = 14, .weight = weight};
    const QFont tabular = toQFont(style::tabularFigures(plain), family);
    EXPECT_EQ(QFontInfo(tabular).family(), QString::fromLatin1(style::kTabularFontFamily.data())) << weight;
    const QFontMetricsF figures(tabular);
    for (QChar digit : QStringLiteral("123456789")) {
      EXPECT_DOUBLE_EQ(figures.horizontalAdvance(digit), figures.horizontalAdvance(u'0')) << weight << " " << digit.toLatin1();
    }
    EXPECT_DOUBLE_EQ(figures.horizontalAdvance(QStringLiteral("1,111.11")), figures.horizontalAdvance(QStringLiteral("8,888.88")));
    const QFontMetricsF house(toQFont(plain, family));
    EXPECT_LT(house.horizontalAdvance(u'1'), house.horizontalAdvance(u'0')) << weight;
    // Letters are the house font's.
    EXPECT_DOUBLE_EQ(figures.horizontalAdvance(QStringLiteral("Market Cap")), house.horizontalAdvance(QStringLiteral("Market Cap")));
  }
}

}  // namespace
}  // namespace tarvolo
