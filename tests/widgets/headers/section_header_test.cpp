/*
 * Hosts the company tab header in windows of fixed width and checks how its title and Ask AI pill
 * share the space. The pill exists only when the constructor is given a callback, and a click
 * passes the title to it. When space is short the title gives way and the pill does not.
 */
#include "support/elements_test_support.h"

#include "widgets/headers/company_detail_tab_header.h"
#include "widgets/text/eliding_label.h"

namespace tarvolo::testing {
namespace {

class SectionHeaderTest : public ElementsTest {};

TEST_F(SectionHeaderTest, OnlyAHeaderWithAnAskAiActionHasThePillAndItHandsBackExactlyTheTitle) {
  auto *plain = new CompanyDetailTabHeader(QStringLiteral("Balance Sheet"));
  host(plain, AppThemeDark::theme(), {600, 200});
  EXPECT_FALSE(plain->askAiPill());
  EXPECT_FALSE(plain->findChild<QWidget *>(QString::fromLatin1(CompanyDetailTabHeader::kPillName)));
  EXPECT_EQ(plain->titleLabel()->text(), QStringLiteral("Balance Sheet"));
  EXPECT_EQ(plain->titleLabel()->y(), 60);
  EXPECT_EQ(plain->titleLabel()->x(), 16);

  QStringList asked;
  auto *header = new CompanyDetailTabHeader(QStringLiteral("Cash Sources and Uses"),
                                            [&](const QString &title) { asked << title; });
  host(header, AppThemeDark::theme(), {600, 200});
  auto *pill = header->findChild<AskAiPill *>(QString::fromLatin1(CompanyDetailTabHeader::kPillName));
  ASSERT_TRUE(pill);
  EXPECT_EQ(pill->text(), QStringLiteral("Ask AI"));
  EXPECT_EQ(pill->y(), 60);  // top-aligned with the title
  // QRect::right() is x + width - 1, so a pill flush with the header's edge ends at width() - 1.
  EXPECT_NEAR(pill->geometry().right(), header->width() - 1, 1);
  QTest::mouseClick(pill, Qt::LeftButton);
  EXPECT_EQ(asked, QStringList{QStringLiteral("Cash Sources and Uses")});
  // 60 above, the taller of title and pill, and 8 below: with heights of 30 and 32 that makes 100.
  EXPECT_EQ(header->height(), 60 + std::max(header->titleLabel()->height(), pill->height()) + 8);
}

TEST_F(SectionHeaderTest, ALongTitleIsCutAfterTwoLinesAndThePillKeepsItsSize) {
  const QString title = QStringLiteral(
      "Operating, investing and financing cash flows compared with the sector median over the last ten fiscal years");
  // The callback does nothing; it is passed so that the pill exists and takes width from the
  // title.
  auto *header = new CompanyDetailTabHeader(title, [](const QString &) {});
  host(header, AppThemeLight::theme(), {360, 300});
  const QStringList lines = header->titleLabel()->shownLines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
  EXPECT_TRUE(header->titleLabel()->isElided());
  // The tooltip keeps the full title readable once the label has cut it.
  EXPECT_EQ(header->titleLabel()->toolTip(), title);
  EXPECT_EQ(header->askAiPill()->size(), header->askAiPill()->sizeHint());
  EXPECT_LE(header->titleLabel()->geometry().right(), header->askAiPill()->x());
}

}  // namespace
}  // namespace tarvolo::testing
