#include "widgets/trading/strategy_cell.h"

#include "widgets/trading/strategy_cell_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

int px(double v) { return int(std::lround(v)); }

}  // namespace

QString strategyInitials(const std::optional<QString> &id) {
  QString out;
  for (const QString &word : id.value_or(QString()).split(QLatin1Char('_'), Qt::SkipEmptyParts)) out += word.front();
  return out.left(3);
}

StrategyPicture::StrategyPicture(QString letters, double size, QWidget *parent) : QWidget(parent), letters_(std::move(letters)) {
  setObjectName(QStringLiteral("strategy-picture"));
  setFixedSize(px(size), px(size));
}

void StrategyPicture::paintEvent(QPaintEvent *) {
  const style::StrategyCell &st = style::kStrategyCell;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppTheme &theme = themeOf(this);
  p.setPen(Qt::NoPen);
  p.setBrush(theme.scheme.primary.withAlpha(st.pictureFillAlpha).toQColor());
  p.drawRoundedRect(QRectF(rect()), width() * st.pictureRadiusFactor, width() * st.pictureRadiusFactor);
  p.setFont(toQFont(theme.text(style::TextRole::bodyMedium).withSize(height() * st.pictureTextFactor).withWeight(style::weight::bold), theme));
  p.setPen(theme.scheme.onPrimary.toQColor());
  p.drawText(rect(), Qt::AlignCenter, letters_);
}

QString strategyBiasLabel(const Strategy &s) {
  if (s.isBullish && s.isNeutral) return QStringLiteral("Neutral to Bullish");
  if (s.isBearish && s.isNeutral) return QStringLiteral("Neutral to Bearish");
  if (s.isBullish) return QStringLiteral("\U0001F402 Bullish");
  if (s.isBearish) return QStringLiteral("\U0001F43B Bearish");
  if (s.isNeutral) return QStringLiteral("\U0001F414 Neutral");
  return QStringLiteral("N/A");
}

StrategyCell::StrategyCell(bool showCheckbox, bool isHighlighted, bool isSelected, std::function<void(bool)> onSelectionChanged,
                           std::function<void(const StrategyCellStrategy &)> onTap, bool showBias, bool showTradesCount,
                           StrategyCellStrategy strategy, QList<Trade> trades, bool isCompact, QWidget *parent)
    : QWidget(parent), strategy_(std::move(strategy)), onSelectionChanged_(std::move(onSelectionChanged)),
      onTap_(std::move(onTap)), highlighted_(isHighlighted) {
  const style::StrategyCell &st = style::kStrategyCell;
  setObjectName(QStringLiteral("strategy-cell"));
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover, true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  cubit_ = new StrategyCellCubit(this);
  const AppTheme &theme = themeOf(parent);

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, px(st.spaceBelow));
  auto *row = new QHBoxLayout;
  row->setContentsMargins(px(st.padding), px(st.padding), px(st.padding), px(st.padding));
  row->setSpacing(0);
  outer->addLayout(row);
  if (showCheckbox) {
    checkbox_ = new QCheckBox(this);
    checkbox_->setObjectName(QStringLiteral("strategy-cell-checkbox"));
    checkbox_->setChecked(isSelected);
    checkbox_->setAccessibleName(strategy_ ? strategy_->displayName() : QString());
    connect(checkbox_, &QCheckBox::toggled, this, [this](bool checked) {
      cubit_->setSelected(checked);
      if (onSelectionChanged_) onSelectionChanged_(checked);
    });
    row->addWidget(checkbox_, 0, Qt::AlignVCenter);
  }
  if (!isCompact) {
    row->addSpacing(px(st.gap));
  } else if (showCheckbox) {
    row->addSpacing(px(st.compactGap));
  }
  auto *column = new QVBoxLayout;
  column->setSpacing(0);
  row->addLayout(column, 1);
  if (!isCompact && strategy_) {
    column->addWidget(new StrategyPicture(strategyInitials(strategy_->id), st.pictureSize, this));
    column->addSpacing(px(st.pictureGap));
  }
  name_ = new QLabel(strategy_ ? strategy_->displayName() : QString(), this);
  name_->setObjectName(QStringLiteral("strategy-cell-name"));
  name_->setWordWrap(true);
  applyTextStyle(name_, theme.text(style::TextRole::bodyMedium).withSize(isCompact ? st.compactNameSize : st.nameSize).withWeight(st.nameWeight),
                 theme);
  column->addWidget(name_);
  if (showTradesCount) {
    trades_ = new QLabel(QStringLiteral("Trades: ") + QString::number(trades.size()), this);
    trades_->setObjectName(QStringLiteral("strategy-cell-trades"));
    style::TextStyle ts = theme.text(style::TextRole::bodyMedium);
    if (isCompact) ts = ts.withColor(theme.scheme.onPrimary.withAlpha(st.compactCountAlpha));
    applyTextStyle(trades_, ts, theme);
    column->addWidget(trades_);
  }
  if (showBias && !isCompact && strategy_) {
    bias_ = new QLabel(strategyBiasLabel(*strategy_), this);
    bias_->setObjectName(QStringLiteral("strategy-cell-bias"));
    applyTextStyle(bias_, theme.text(style::TextRole::bodySmall), theme);
    column->addWidget(bias_);
  }
  for (QLabel *label : {name_, trades_, bias_})
    if (label) label->setAttribute(Qt::WA_TransparentForMouseEvents, true);

  cubit_->initialize({strategy_, trades, isSelected, showTradesCount, showBias, showCheckbox, isHighlighted});
  connect(cubit_, &CubitBase::stateChanged, this, &StrategyCell::render);
}

void StrategyCell::render() {
  const auto *loaded = std::get_if<StrategyCellLoaded>(&cubit_->state());
  if (!loaded || !checkbox_) return;
  if (checkbox_->isChecked() != loaded->isSelected) {
    const QSignalBlocker block(checkbox_);
    checkbox_->setChecked(loaded->isSelected);
  }
}

void StrategyCell::tap() {
  if (onTap_) onTap_(strategy_);
}

void StrategyCell::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    event->accept();
    tap();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void StrategyCell::enterEvent(QEnterEvent *event) {
  hovered_ = true;
  update();
  QWidget::enterEvent(event);
}

void StrategyCell::leaveEvent(QEvent *event) {
  hovered_ = false;
  update();
  QWidget::leaveEvent(event);
}

void StrategyCell::paintEvent(QPaintEvent *) {
  const style::StrategyCell &st = style::kStrategyCell;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppTheme &theme = themeOf(this);
  const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - st.spaceBelow);
  p.setBrush((highlighted_ ? theme.scheme.primary.withAlpha(st.highlightAlpha) : theme.scheme.surface).toQColor());
  p.setPen(QPen(theme.scheme.onPrimary.withAlpha(st.borderAlpha).toQColor(), 1));
  p.drawRoundedRect(card, st.radius, st.radius);
  if (hovered_) {
    p.setPen(Qt::NoPen);
    p.setBrush(theme.scheme.onPrimary.withAlpha(0.04).toQColor());
    p.drawRoundedRect(card, st.radius, st.radius);
  }
}

}  // namespace tarvolo
