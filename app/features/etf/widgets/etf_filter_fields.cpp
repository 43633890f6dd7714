/*
 * Two search fields that pair a line edit with an option list shown beneath it. The base class
 * owns the widgets and the open state, while each subclass supplies refreshList, which filters
 * options_ by the typed text and rebuilds the rows. Typing, new options, opening and closing all
 * end in refreshList, so open_ has to be set before it is called. A clicked row goes to pick,
 * which fills in the text and submits it, or to toggle, which reports a changed set through the
 * callback. The multi-select stores a new set only in setSelected, so its owner must pass the
 * accepted set back.
 */
#include "features/etf/widgets/etf_filter_fields.h"

#include "features/etf/widgets/etf_paint.h"
#include "style/etf_palette.h"
#include "widgets/layout/flow_layout.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvolo {

namespace palette = style::palette;

// The colours are resolved once and written into the style sheet, so a later theme change shows
// only if this is called again. HexArgb keeps the alpha in the text, which the 6% fill and 10%
// border depend on.
void applyEtfFilterInputLook(QLineEdit *edit) {
  const QColor text = etf::textColor(edit);
  const QColor fill = etf::textColor(edit, 0.06);
  const QColor border = etf::textColor(edit, 0.1);
  const QColor focus = etf::color(palette::kEtfAccent, 0.6);
  edit->setFont(etf::font(edit, 14));
  edit->setMinimumHeight(46);
  edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 18px; padding: 0 14px; color: %3; }"
                                     "QLineEdit:focus { border: 1.2px solid %4; }")
                          .arg(fill.name(QColor::HexArgb), border.name(QColor::HexArgb), text.name(QColor::HexArgb),
                               focus.name(QColor::HexArgb)));
}

// For example, " AN " becomes "an" and keeps "Germany" and "France" but drops "Italy". The loop
// stops as soon as the limit is reached, so the result holds the first matches and is not ranked.
QStringList etfFilteredOptions(const QStringList &options, const QString &text, int limit) {
  const QString query = text.trimmed().toLower();
  QStringList out;
  for (const QString &option : options) {
    if (query.isEmpty() || option.toLower().contains(query)) {
      out << option;
      if (limit > 0 && out.size() >= limit) break;
    }
  }
  return out;
}

// Only the label is normalised: "Sector Exposure" with "Health Care" gives
// "etf-filter-sector-exposure-option-Health Care", so the option keeps its case and blanks.
QString etfFilterOptionKey(const QString &label, const QString &option) {
  QString l = label.toLower();
  l.replace(QLatin1Char(' '), QLatin1Char('-'));
  return QStringLiteral("etf-filter-") + l + QStringLiteral("-option-") + option;
}

// This constructor must not call refreshList, which is still pure virtual here; each subclass
// calls it at the end of its own constructor, once options_ is filled.
EtfFilterFieldBase::EtfFilterFieldBase(QString label, QString hint, QWidget *parent)
    : QWidget(parent), label_(std::move(label)) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  // Reads label_ because the label parameter has already been moved from.
  title_ = etf::label(label_, 12, 500, etf::textColor(this, 0.82), this);
  layout->addWidget(title_);
  edit_ = new QLineEdit(this);
  edit_->setPlaceholderText(hint);
  applyEtfFilterInputLook(edit_);
  layout->addWidget(edit_);
  list_ = new QListWidget(this);
  list_->setMaximumHeight(256);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setStyleSheet(QStringLiteral("QListWidget { background: %1; border: 1px solid %2; border-radius: 18px; color: %3; }"
                                      "QListWidget::item { padding: 6px 10px; border-bottom: 1px solid %4; }")
                           .arg(etf::color(palette::kNightViolet).name(QColor::HexArgb),
                                etf::textColor(this, 0.12).name(QColor::HexArgb), etf::textColor(this).name(QColor::HexArgb),
                                etf::textColor(this, 0.08).name(QColor::HexArgb)));
  list_->hide();
  layout->addWidget(list_);
  edit_->installEventFilter(this);
  // Presses outside the field go to other widgets, so only a filter on the application sees them.
  // Events of edit_ therefore reach eventFilter twice, which is harmless because openOptions
  // returns when already open.
  qApp->installEventFilter(this);
  connect(edit_, &QLineEdit::textChanged, this, [this] { refreshList(); });
}

// Runs before QWidget deletes the children, so no application event is filtered against an edit or
// list that is gone.
EtfFilterFieldBase::~EtfFilterFieldBase() { qApp->removeEventFilter(this); }

void EtfFilterFieldBase::setOptions(QStringList options) {
  options_ = std::move(options);
  refreshList();
}

// Tests isHidden rather than isVisible, so an opened list still reports its rows while its window
// is not on screen. A closed list gives an empty result even though it holds items.
QStringList EtfFilterFieldBase::shownRows() const {
  QStringList rows;
  if (list_->isHidden()) return rows;
  for (int i = 0; i < list_->count(); ++i) rows << list_->item(i)->text();
  return rows;
}

// Watches without consuming: opening and closing are side effects, and the event still reaches its
// target.
bool EtfFilterFieldBase::eventFilter(QObject *watched, QEvent *event) {
  if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)) openOptions();
  if (event->type() == QEvent::MouseButtonPress && open_) {
    auto *w = qobject_cast<QWidget *>(watched);
    // A press inside the field or its list (rows, scroll area) is no press outside.
    if (w && w->isWindow() == false && !isAncestorOf(w) && w != this) {
      const auto *mouse = static_cast<QMouseEvent *>(event);
      // A press that a child ignores is passed on to its parents, so the watched widget can be an
      // ancestor although the pointer is inside the field. The position check keeps the list open
      // in that case.
      const QPoint local = mapFromGlobal(mouse->globalPosition().toPoint());
      if (!rect().contains(local)) closeOptions();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void EtfFilterFieldBase::openOptions() {
  if (open_) return;
  open_ = true;
  refreshList();
}

// Dropping the focus matters because typing alone never sets open_: an edit that kept the focus
// would take keystrokes with its list hidden. The next focus or press opens it again.
void EtfFilterFieldBase::closeOptions() {
  if (!open_ && !edit_->hasFocus()) return;
  if (edit_->hasFocus()) edit_->clearFocus();
  open_ = false;
  refreshList();
}

EtfFilterAutocompleteField::EtfFilterAutocompleteField(const QString &key, const QString &label, const QString &hint,
                                                       QStringList options, std::function<void()> onSubmit, QWidget *parent)
    : EtfFilterFieldBase(label, hint, parent), onSubmit_(std::move(onSubmit)) {
  edit_->setObjectName(key);
  options_ = std::move(options);
  connect(edit_, &QLineEdit::returnPressed, this, [this] {
    if (onSubmit_) onSubmit_();
  });
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { pick(item->text()); });
  refreshList();
}

// setText refills the list through textChanged and so deletes the clicked item; option stays valid
// because item->text() returned its own string. The list is closed before onSubmit_ runs, so the
// callback sees the final text and a closed field.
void EtfFilterAutocompleteField::pick(const QString &option) {
  edit_->setText(option);
  edit_->setCursorPosition(int(option.size()));
  closeOptions();
  if (onSubmit_) onSubmit_();
}

// When nothing matches, the list is hidden even while open_ is true, and it returns once the text
// matches again.
void EtfFilterAutocompleteField::refreshList() {
  const QStringList shown = etfFilteredOptions(options_, edit_->text(), kShown);
  list_->clear();
  for (const QString &option : shown) {
    auto *item = new QListWidgetItem(option, list_);
    item->setData(Qt::UserRole, etfFilterOptionKey(label_, option));
  }
  list_->setVisible(open_ && !shown.isEmpty());
  // Allows 34 px a row plus 4: three rows give 106 px, while eight would need 276 and are held at
  // 256, where the list scrolls.
  if (list_->isVisible()) list_->setFixedHeight(std::min(256, int(shown.size()) * 34 + 4));
}

EtfFilterMultiSelectField::EtfFilterMultiSelectField(const QString &key, const QString &label, const QString &hint,
                                                     QStringList options, QStringList selected, OnChanged onChanged,
                                                     QWidget *parent)
    : EtfFilterFieldBase(label, hint, parent), selected_(std::move(selected)), onChanged_(std::move(onChanged)) {
  setObjectName(key);
  options_ = std::move(options);
  chips_ = new QWidget(this);
  new FlowLayout(chips_, 6, 6);
  chips_->layout()->setContentsMargins(0, 2, 0, 0);
  // Index 2 puts the chips between the edit and the list, after the title at 0 and the edit at 1.
  static_cast<QVBoxLayout *>(layout())->insertWidget(2, chips_);
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
    if (item->flags() & Qt::ItemIsUserCheckable) toggle(item->text());
  });
  rebuildChips();
  refreshList();
}

// Does not call onChanged_, so an owner can answer a change by calling this without starting a
// loop. The comparison includes the order, so the same values in another order rebuild the chips.
void EtfFilterMultiSelectField::setSelected(const QStringList &selected) {
  if (selected == selected_) return;
  selected_ = selected;
  rebuildChips();
  refreshList();
}

// With A and B selected, toggling A reports only B, and toggling C reports A, B, C. selected_
// itself is left alone; the check marks follow once the owner calls setSelected.
void EtfFilterMultiSelectField::toggle(const QString &option) {
  QStringList next = selected_;
  if (next.contains(option)) next.removeAll(option);
  else next << option;
  if (onChanged_) onChanged_(next);
  edit_->clear();
  // Keeps the list open so that several values can be picked in a row. It is set before setFocus,
  // so the resulting focus event finds the field open already.
  open_ = true;
  edit_->setFocus();
  // Needed even after clear(), which emits no textChanged when the edit was already empty; without
  // it a clicked check box could differ from selected_.
  refreshList();
}

void EtfFilterMultiSelectField::removeChip(const QString &value) {
  QStringList next = selected_;
  next.removeAll(value);
  if (onChanged_) onChanged_(next);
}

void EtfFilterMultiSelectField::rebuildChips() {
  QLayout *flow = chips_->layout();
  while (QLayoutItem *item = flow->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const QString &value : selected_) {
    auto *chip = new QToolButton(chips_);
    chip->setText(value + QStringLiteral("  \u2715"));
    chip->setObjectName(QStringLiteral("etf-filter-chip-") + value);
    chip->setToolTip(QStringLiteral("Remove ") + value);
    chip->setStyleSheet(QStringLiteral("QToolButton { border-radius: 12px; padding: 3px 10px; background: %1; color: %2; }")
                            .arg(etf::color(palette::kEtfAccent, 0.14).name(QColor::HexArgb),
                                 etf::color(palette::kEtfAccent).name(QColor::HexArgb)));
    connect(chip, &QToolButton::clicked, this, [this, value] { removeChip(value); });
    flow->addWidget(chip);
  }
  // Hiding the empty row also removes its share of the layout, so no gap stays under the edit.
  chips_->setVisible(!selected_.isEmpty());
}

// Passes no limit, so every match is listed, and unlike the autocomplete it stays visible without
// matches by showing a text row.
void EtfFilterMultiSelectField::refreshList() {
  const QStringList shown = etfFilteredOptions(options_, edit_->text());
  list_->clear();
  for (const QString &option : shown) {
    auto *item = new QListWidgetItem(option, list_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(selected_.contains(option) ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, etfFilterOptionKey(label_, option));
  }
  if (shown.isEmpty()) new QListWidgetItem(kNoMatches, list_);
  list_->setVisible(open_);
  // The minimum of one row leaves 38 px for the text row when nothing matches.
  if (open_) list_->setFixedHeight(std::min(256, int(std::max<qsizetype>(shown.size(), 1)) * 34 + 4));
}

}  // namespace tarvolo
