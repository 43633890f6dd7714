/*
 * Shows a shareholder's holdings as a painted list, or a message or the loading view in its place.
 * The public constructor without a cubit makes one, lets the other constructor build the page, and
 * then starts the request. From there each state change calls render(), which picks the view and
 * fills the model. HoldingPainter reads the records straight from that model, and its row height
 * and its painting must use the same margins.
 */
#include "features/trades/major_shareholder/screens/major_shareholder_profile_screen.h"

#include "widgets/trading/trade_rows/trade_card_paint.h"
#include "themes/app_theme.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "widgets/lists/record_list_view.h"
#include "widgets/sections/page_frame.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

// The margin at the list's edges, the space below each box but the last, and the padding inside a
// box.
constexpr double kHoldingOuter = 16, kHoldingGap = 8, kHoldingInset = 12;

// A holding: a bordered box (radius 10) with the ticker and its stake on the
// left and the value (or the share count) on the right.
class HoldingPainter : public RowPainter {
 public:
  // The model is borrowed; the painter needs it for the records and to tell which row is the last.
  explicit HoldingPainter(const RecordListModel<MajorShareholder> *model) : model_(model) {}

  // The first and last rows carry the list's outer margins. With 40 px of text, three rows are 16
  // + 40 + 24 + 8 = 88, 72 and 80 px high, and a single row is 96.
  int rowHeight(const QModelIndex &index, int) const override {
    const AppTheme &theme = themeOf(nullptr);
    const double content = QFontMetricsF(activity::tradeFont(theme, 14, 600)).height() + 4 +
                           QFontMetricsF(activity::tradeFont(theme, 12)).height();
    // The neighbours' heights depend on the row's position, so adding or removing records at the
    // end also changes the row that was last before.
    const double top = index.row() == 0 ? kHoldingOuter : 0;
    const double bottom = index.row() + 1 == model_->rowCount() ? kHoldingOuter : kHoldingGap;
    return int(std::ceil(top + content + 2 * kHoldingInset + bottom));
  }

  void paintRow(QPainter &p, const RowPaint &row) const override {
    const MajorShareholder *h = model_->recordAt(row.index.row());
    // No record for this index leaves the row unpainted.
    if (!h) return;
    const AppTheme &theme = themeOf(row.context);
    const double top = row.index.row() == 0 ? kHoldingOuter : 0;
    const double bottom = row.index.row() + 1 == model_->rowCount() ? kHoldingOuter : kHoldingGap;
    // Takes off the same top and bottom margins that rowHeight() added, which leaves the box
    // equally high in each row.
    const QRectF box = row.rect.adjusted(kHoldingOuter, top, -kHoldingOuter, -bottom);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme.scheme.onSurface.withAlpha(0.2).toQColor(), 1));
    p.setBrush(Qt::NoBrush);
    // A 1 px pen is centred on its path, so the half-pixel inset puts the border on whole pixels
    // and inside the box.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.restore();
    const QRectF inner = box.adjusted(kHoldingInset, kHoldingInset, -kHoldingInset, -kHoldingInset);
    const QColor body = bodyTextColor(theme).toQColor();
    const QString amount = shareholderAmountText(*h);
    const QFont amountFont = activity::tradeFont(theme, 14);
    // The amount gets its text width plus 2 px, but at most half the box, so a long one can't push
    // out the ticker. With 300 px inside, a text of 60 takes 62 and leaves 300 - 62 - 12 = 226 for
    // the left side.
    const double amountWidth = std::min(inner.width() / 2, QFontMetricsF(amountFont).horizontalAdvance(amount) + 2);
    const QRectF left(inner.left(), inner.top(), inner.width() - amountWidth - 12, inner.height());
    const double y = inner.top() + activity::drawTradeLine(p, left, h->ticker, activity::tradeFont(theme, 14, 600), body);
    // The 4 px between the two lines is also part of the content height in rowHeight().
    activity::drawTradeLine(p, QRectF(left.left(), y + 4, left.width(), 0), shareholderStakeText(*h), activity::tradeFont(theme, 12),
                            body);
    // The amount is a single line, centred against the two lines on the left.
    const double mid = inner.center().y() - QFontMetricsF(amountFont).height() / 2;
    activity::drawTradeLine(p, QRectF(inner.right() - amountWidth, mid, amountWidth, 0), amount, amountFont, body, Qt::AlignRight);
  }

 private:
  const RecordListModel<MajorShareholder> *model_;
};

}  // namespace

MajorShareholderProfileScreen::MajorShareholderProfileScreen(MajorShareholderProfileArguments arguments, bool canGoBack,
                                                             QWidget *parent)
    : MajorShareholderProfileScreen(arguments, new MajorShareholderProfileCubit, canGoBack, parent) {
  // Starts only after the other constructor has connected render(), so the page sees the loading
  // state as well as the result.
  fireAndForget(cubit_->loadHoldings(arguments_.cik, arguments_.name));
}

MajorShareholderProfileScreen::MajorShareholderProfileScreen(MajorShareholderProfileArguments arguments,
                                                             MajorShareholderProfileCubit *cubit, bool canGoBack, QWidget *parent)
    : QWidget(parent), arguments_(std::move(arguments)), cubit_(cubit) {
  setObjectName(QStringLiteral("major-shareholder-profile-screen"));
  // The screen becomes the cubit's parent and so its owner, also for one passed in from outside.
  cubit_->setParent(this);
  frame_ = new PageFrame(this, {.scrollName = QStringLiteral("major-shareholder-scroll"), .bar = PageFrame::Bar::fixed, .scrolls = false});
  frame_->setAppBar(arguments_.name, {}, canGoBack);

  messagePage_ = new QWidget(this);
  auto *messageLayout = new QVBoxLayout(messagePage_);
  message_ = new QLabel(messagePage_);
  message_->setObjectName(QStringLiteral("major-shareholder-message"));
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  messageLayout->addStretch();
  messageLayout->addWidget(message_);
  messageLayout->addStretch();
  frame_->addPage(messagePage_);

  // The list owns the painter, while the model stays a member of the screen.
  list_ = new RecordListView(std::make_unique<HoldingPainter>(&model_), frame_->columnWidget());
  list_->setObjectName(QStringLiteral("major-shareholder-holdings"));
  list_->setModel(&model_);
  list_->setFrameShape(QFrame::NoFrame);
  list_->viewport()->setAutoFillBackground(false);
  list_->setAttribute(Qt::WA_TranslucentBackground);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  // The painter draws the outer margins itself; margins here would add to them.
  frame_->column()->setContentsMargins(0, 0, 0, 0);
  // The list takes all the free height and scrolls its own rows, since the frame was set up not to
  // scroll.
  frame_->column()->addWidget(list_, 1);
  frame_->finish(false);

  connect(cubit_, &CubitBase::stateChanged, this, &MajorShareholderProfileScreen::render);
  // Shows the state the cubit already has, which for a new one is the empty message until loading
  // starts.
  render();
}

// The cubit is a child and is deleted only by the base class, after this screen's own members are
// gone, so it is closed here first.
MajorShareholderProfileScreen::~MajorShareholderProfileScreen() { cubit_->closeNow(); }

// Loading comes before an error, and an error before the holdings: holdings left from an earlier
// load stay hidden while either is set.
void MajorShareholderProfileScreen::render() {
  const MajorShareholderProfileState &s = cubit_->state();
  if (s.isLoading) {
    frame_->showLoading();
    return;
  }
  if (s.error || s.holdings.isEmpty()) {
    message_->setText(s.error ? *s.error : QStringLiteral("No holdings available"));
    frame_->showPage(messagePage_);
    return;
  }
  // The model is filled before the list is shown, so old rows don't appear first.
  model_.setRecords(s.holdings);
  frame_->showContent();
}

}  // namespace tarvolo
