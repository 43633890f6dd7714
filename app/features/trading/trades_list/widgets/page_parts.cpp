/*
 * Builds the Qt widgets that pages share: a flat icon button, a background host, a loading page
 * and a scrolling column. A ScrollPage is used in a fixed order: make creates the scroll area and
 * a separate content column, the caller fills the column, and finish installs the content.
 */
#include "features/trading/trades_list/widgets/page_parts.h"

#include "widgets/backgrounds/screen_background.h"
#include "widgets/state/progress/circular_progress_indicator.h"

#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

constexpr int kPageSideMargin = 16;
constexpr int kPageSpacing = 16;
constexpr double kActionGlyphSize = 18;

}  // namespace

// The button is created without a parent, so the caller has to put it into a layout or give it
// one.
QToolButton *glyphToolButton(const FontAwesomeGlyph &glyph, const QString &objectName, const QString &tip) {
  auto *b = new QToolButton;
  b->setObjectName(objectName);
  b->setText(glyph.text());
  b->setFont(fontAwesomeFont(glyph.style, kActionGlyphSize));
  b->setToolTip(tip);
  b->setAccessibleName(tip);
  b->setAutoRaise(true);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

QWidget *addScreenBackground(QWidget *screen) {
  auto *root = new QVBoxLayout(screen);
  root->setContentsMargins(0, 0, 0, 0);
  auto *background = new ScreenBackground(screen);
  root->addWidget(background);
  return background;
}

QWidget *addLoadingPage(QStackedLayout *pages, QWidget *host) {
  auto *page = new QWidget(host);
  (new QVBoxLayout(page))->addWidget(new CircularProgressIndicator(page), 0, Qt::AlignCenter);
  pages->addWidget(page);
  return page;
}

ScrollPage ScrollPage::make(QWidget *parent, int bottomMargin) {
  ScrollPage page;
  page.scroll = new QScrollArea(parent);
  page.scroll->setFrameShape(QFrame::NoFrame);
  page.scroll->setWidgetResizable(true);
  // A viewport that filled itself would hide whatever is painted behind the page.
  page.scroll->viewport()->setAutoFillBackground(false);
  // The content has no parent until finish passes it to the scroll area, which then owns it.
  page.content = new QWidget;
  page.column = new QVBoxLayout(page.content);
  page.column->setContentsMargins(kPageSideMargin, 0, kPageSideMargin, bottomMargin);
  page.column->setSpacing(kPageSpacing);
  return page;
}

void ScrollPage::finish() const {
  // The stretch takes up the spare height, so a short column stays at the top.
  column->addStretch(1);
  scroll->setWidget(content);
  content->setAutoFillBackground(false);  // setWidget turns it on
}

}  // namespace tarvolo
