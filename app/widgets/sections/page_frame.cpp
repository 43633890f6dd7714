/*
 * Builds a screen's frame as nested layouts: an optional fixed bar, the header rows, then a stack
 * in which one page shows at a time. The content page and the loading page exist from the start,
 * while the failure page is made on first use. A screen sets its bar, fills the column and calls
 * finish(), which in scrolling mode puts the content into the scroll area. After that the show
 * methods only switch the stack's current widget, so hidden pages keep their widgets and state.
 */
#include "widgets/sections/page_frame.h"

#include "navigation/navigation.h"
#include "widgets/backgrounds/screen_background.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"
#include "widgets/state/error/error_state_widget.h"
#include "widgets/state/progress/circular_progress_indicator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

int px(double v) { return int(std::lround(v)); }

}  // namespace

PageFrame::PageFrame(QWidget *screen, Options options) : QWidget(screen), options_(std::move(options)) {
  // The screen must not have a layout of its own yet: Qt refuses a second one on the same widget.
  auto *screenLayout = new QVBoxLayout(screen);
  screenLayout->setContentsMargins(0, 0, 0, 0);
  screenLayout->setSpacing(0);
  screenLayout->addWidget(this);
  auto *own = new QVBoxLayout(this);
  own->setContentsMargins(0, 0, 0, 0);
  own->setSpacing(0);
  surface_ = options_.background ? static_cast<QWidget *>(new ScreenBackground(this)) : new QWidget(this);
  own->addWidget(surface_);

  root_ = new QVBoxLayout(surface_);
  root_->setContentsMargins(0, 0, 0, 0);
  root_->setSpacing(0);
  header_ = new QVBoxLayout;
  header_->setContentsMargins(0, 0, 0, 0);
  header_->setSpacing(0);
  root_->addLayout(header_);
  auto *pagesHost = new QWidget(surface_);
  pages_ = new QStackedLayout(pagesHost);
  root_->addWidget(pagesHost, 1);

  loading_ = new QWidget(pagesHost);
  loading_->setObjectName(QStringLiteral("page-loading"));
  (new QVBoxLayout(loading_))->addWidget(new CircularProgressIndicator(loading_), 0, Qt::AlignCenter);
  pages_->addWidget(loading_);

  const style::PageFrame &look = options_.look;
  // Has no parent yet: a scrolling frame hands it to the scroll area in finish(), a frame that
  // does not scroll adopts it below.
  page_ = new QWidget;
  pageColumn_ = new QVBoxLayout(page_);
  pageColumn_->setContentsMargins(0, 0, 0, 0);
  pageColumn_->setSpacing(0);
  body_ = new QWidget(page_);
  column_ = new QVBoxLayout(body_);
  column_->setContentsMargins(px(look.padding.left), px(look.padding.top), px(look.padding.right), px(look.padding.bottom));
  column_->setSpacing(px(look.spacing));
  if (look.maxWidth > 0) {
    body_->setMaximumWidth(px(look.maxWidth));
    auto *centre = new QHBoxLayout;
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addStretch(1);
    // The weight of 100 against 1 gives the body nearly the whole width until it reaches its
    // maximum; the rest is then split between the sides. At maxWidth 800, a page 1000 wide leaves
    // 100 on each side.
    centre->addWidget(body_, 100);
    centre->addStretch(1);
    pageColumn_->addLayout(centre, 1);
  } else {
    pageColumn_->addWidget(body_, 1);
  }

  if (options_.scrolls) {
    scroll_ = new QScrollArea(pagesHost);
    scroll_->setObjectName(options_.scrollName);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    content_ = scroll_;
  } else {
    page_->setParent(pagesHost);
    content_ = page_;
  }
  pages_->addWidget(content_);
  // The stack made the loading page current when it was added first, so the content is chosen
  // explicitly.
  pages_->setCurrentWidget(content_);
}

CustomSliverAppBarWidget *PageFrame::setAppBar(const QString &title, QList<QWidget *> actions, bool canGoBack,
                                               std::function<void()> onBack) {
  // The parent is the widget whose layout receives the bar in the switch below, so a scrolling bar
  // moves with the content and a fixed one stays above the stack.
  QWidget *parent = options_.bar == Bar::fixed ? surface_ : (options_.bar == Bar::scrolling ? body_ : page_);
  bar_ = new CustomSliverAppBarWidget(title, std::move(actions), canGoBack, parent);
  if (onBack) bar_->setOnBack(std::move(onBack));
  else bar_->setOnBack([] { Navigation::current().pop(); });
  switch (options_.bar) {
    case Bar::fixed:
      root_->insertWidget(0, bar_);
      // The gap goes in at index 1, just after the bar, and so pushes the header rows and the
      // pages down.
      if (options_.look.barGap > 0) root_->insertSpacing(1, px(options_.look.barGap));
      break;
    case Bar::scrolling: column_->insertWidget(0, bar_); break;
    case Bar::scrollingFullWidth: pageColumn_->insertWidget(0, bar_); break;
  }
  return bar_;
}

void PageFrame::finish(bool closingStretch) {
  // A second call would add another stretch and set the scroll area's widget again.
  if (finished_) return;
  finished_ = true;
  if (closingStretch) column_->addStretch(1);
  if (scroll_) {
    // Done only now because QScrollArea wants the widget's layout in place before setWidget.
    scroll_->setWidget(page_);
    page_->setAutoFillBackground(false);  // setWidget turns it on
  }
}

void PageFrame::addPage(QWidget *page) {
  page->setParent(pages_->parentWidget());
  // The stack already holds a page, so adding one does not change which page is shown.
  pages_->addWidget(page);
}

void PageFrame::showLoading() { pages_->setCurrentWidget(loading_); }

void PageFrame::showContent() { pages_->setCurrentWidget(content_); }

void PageFrame::showPage(QWidget *page) {
  if (pages_->indexOf(page) < 0) addPage(page);
  pages_->setCurrentWidget(page);
}

ErrorStateWidget *PageFrame::failureView() {
  // One view serves every failure of the frame; showFailure replaces its text and retry each time.
  if (!failure_) {
    failure_ = new ErrorStateWidget(QString(), {}, pages_->parentWidget());
    failure_->setObjectName(QStringLiteral("page-failure"));
    pages_->addWidget(failure_);
  }
  return failure_;
}

void PageFrame::showFailure(const QString &text, std::function<void()> retry) {
  ErrorStateWidget *view = failureView();
  view->setMessage(text);
  view->setOnRetry(std::move(retry));
  pages_->setCurrentWidget(view);
}

QWidget *PageFrame::currentPage() const { return pages_->currentWidget(); }

QToolButton *PageFrame::glyphAction(const FontAwesomeGlyph &glyph, const QString &objectName, const QString &tooltip,
                                    const style::PageFrame &look) {
  QToolButton *b = action(objectName, tooltip, QIcon(), glyph.text());
  // The glyph is plain text to the button, so it needs this font to appear as the symbol.
  b->setFont(fontAwesomeFont(glyph.style, look.actionGlyphSize));
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

QToolButton *PageFrame::action(const QString &objectName, const QString &tooltip, const QIcon &icon, const QString &text) {
  // Made without a parent: the caller has to place it, for example among the actions given to
  // setAppBar.
  auto *button = new QToolButton;
  button->setObjectName(objectName);
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  if (!icon.isNull()) button->setIcon(icon);
  if (!text.isEmpty()) button->setText(text);
  button->setAutoRaise(true);
  return button;
}

}  // namespace tarvolo
