/*
 * Builds a section heading from an eliding title and, when an Ask-AI action is given, a gradient
 * pill that paints itself. The header's constructor lays both out in one row and connects the
 * pill's click to a lambda that passes the stored title to the action. The pill measures and
 * paints with the same label font and style metrics, so its size hint and its drawing have to
 * change together. The cubit is a child object of the header, closed in the destructor while it
 * still exists.
 */
#include "widgets/headers/company_detail_tab_header.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/buttons/focus_look.h"
#include "widgets/headers/blocs/company_detail_tab_header_cubit.h"
#include "widgets/text/eliding_label.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

// Loaded on first use instead of during static initialisation, because a QPixmap needs a
// QGuiApplication to exist; later calls share the same pixmap.
const QPixmap &askAiIcon() {
  static const QPixmap icon(QString::fromLatin1(AskAiPill::kIconPath));
  return icon;
}

}  // namespace

AskAiPill::AskAiPill(const style::TabSectionHeader &st, QWidget *parent) : QAbstractButton(parent), st_(st) {
  setText(QString::fromLatin1(kLabel));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont AskAiPill::labelFont() const {
  const AppTheme &t = themeOf(this);
  return toQFont(t.text(st_.pillRole).withWeight(st_.pillWeight), t);
}

QSize AskAiPill::sizeHint() const {
  const QFontMetricsF fm(labelFont());
  const double w = st_.pillPadding.horizontal() + fm.horizontalAdvance(text()) + st_.pillIconGap + st_.pillIconSize;
  // The taller of text and icon sets the height: with the default 18 icon, a 15-high font still
  // gives 18 plus the padding.
  const double h = st_.pillPadding.vertical() + std::max(fm.height(), st_.pillIconSize);
  // Rounded up so a fractional text width isn't cut: 90.2 becomes 91.
  return {int(std::ceil(w)), int(std::ceil(h))};
}

void AskAiPill::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const AppTheme &t = themeOf(this);
  style::LinearGradient fill = st_.pillFill;
  // The highlight is worked out from the button's state at paint time, with no hover flag stored,
  // which is why the enter and leave handlers only have to request a repaint.
  if (underMouse() || isDown() || showsFocus(this)) fill = st_.pillHoverFill;
  paintBox(p, QRectF(rect()),
           {.gradient = fill,
            .border = style::BorderSide{resolveColor(st_.pillBorder, t), st_.pillBorderWidth},
            .radius = st_.pillRadius});
  const QRectF content = QRectF(rect()).adjusted(st_.pillPadding.left, st_.pillPadding.top, -st_.pillPadding.right,
                                                 -st_.pillPadding.bottom);
  p.setFont(labelFont());
  p.setPen(resolveColor(st_.pillText, t).toQColor());
  const QRectF label(content.left(), content.top(), content.width() - st_.pillIconGap - st_.pillIconSize,
                     content.height());
  p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
  // Anchored to the right edge of the content, in the strip that the label rectangle left free; if
  // the pixmap is null that strip stays empty.
  const QRectF icon(content.right() - st_.pillIconSize, content.center().y() - st_.pillIconSize / 2, st_.pillIconSize,
                    st_.pillIconSize);
  if (!askAiIcon().isNull()) p.drawPixmap(icon, askAiIcon(), QRectF(askAiIcon().rect()));
}

void AskAiPill::enterEvent(QEnterEvent *event) {
  update();
  QAbstractButton::enterEvent(event);
}

void AskAiPill::leaveEvent(QEvent *event) {
  update();
  QAbstractButton::leaveEvent(event);
}

CompanyDetailTabHeader::CompanyDetailTabHeader(QString title, OnAskAi onAskAi, QWidget *parent)
    : CompanyDetailTabHeader(style::kTabSectionHeader, std::move(title), std::move(onAskAi), parent) {}

CompanyDetailTabHeader::CompanyDetailTabHeader(const style::TabSectionHeader &st, QString title, OnAskAi onAskAi,
                                               QWidget *parent)
    : QWidget(parent), st_(st), title_(std::move(title)), onAskAi_(std::move(onAskAi)) {
  cubit_ = new CompanyDetailTabHeaderCubit(this);
  const AppTheme &t = themeOf(this);
  titleLabel_ = new ElidingLabel(title_,
                                 t.text(style::TextRole::titleMedium).withSize(st_.titleSize).withWeight(st_.titleWeight),
                                 st_.title, st_.titleMaxLines, this);

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, int(std::lround(st_.gapAbove)), 0, int(std::lround(st_.gapBelow)));
  column->setSpacing(0);
  auto *line = new QHBoxLayout;
  line->setContentsMargins(int(std::lround(st_.titleIndent)), 0, 0, 0);
  line->setSpacing(int(std::lround(st_.pillGap)));
  // Stretch 1 gives the title the spare width and pushes the pill to the far end; top alignment
  // keeps the pill beside the first line when the title wraps.
  line->addWidget(titleLabel_, 1, Qt::AlignTop);
  if (onAskAi_) {
    pill_ = new AskAiPill(st_, this);
    pill_->setObjectName(QString::fromLatin1(kPillName));
    // With `this` as the context object, the connection ends with the header, so the lambda can't
    // run on a destroyed one.
    connect(pill_, &QAbstractButton::clicked, this, [this] {
      if (onAskAi_) onAskAi_(title_);
    });
    line->addWidget(pill_, 0, Qt::AlignTop);
  }
  column->addLayout(line);
}

// Runs before the QWidget base destructor deletes the children, so `cubit_` is still valid here.
CompanyDetailTabHeader::~CompanyDetailTabHeader() { cubit_->closeNow(); }

}  // namespace tarvolo
