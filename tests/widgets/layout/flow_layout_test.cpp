#include "widgets/layout/flow_layout.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// A box of wrapped text given less width than it prefers grows taller; the
// flow layout must give it that taller height, or what follows it in the box
// is squeezed.
TEST(FlowLayout, WrappedItemsGetTheHeightForTheirGivenWidth) {
  QWidget page;
  auto *flow = new FlowLayout(&page, 20, 0);
  auto *box = new QWidget(&page);
  box->setFixedWidth(200);
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  auto *text = new QLabel(QString(QStringLiteral("many words to wrap ")).repeated(20), box);
  text->setWordWrap(true);
  column->addWidget(text);
  auto *fixed = new QWidget(box);
  fixed->setFixedHeight(100);
  column->addWidget(fixed);
  flow->addWidget(box);
  page.resize(200, 2000);
  page.show();
  flow->activate();

  EXPECT_GT(box->heightForWidth(200), box->sizeHint().height());
  EXPECT_EQ(box->height(), box->heightForWidth(200));
  EXPECT_EQ(fixed->height(), 100);
  EXPECT_EQ(flow->heightForWidth(200), box->heightForWidth(200));
}

}  // namespace
}  // namespace tarvolo::testing
