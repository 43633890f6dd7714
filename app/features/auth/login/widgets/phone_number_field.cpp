/*
 * Draws a phone number input whose prefix button opens a searchable country sheet, plus the flag
 * pictures both use. Typing runs through onEdited, which trims and formats the text, may switch
 * the country, and ends in report; accepting the sheet changes the country, reformats the text and
 * ends in report as well. setValue fills the same widgets without a report. The shared state is
 * country_: parsing, formatting, the prefix and the reports read it, so a new country has to be
 * set before they run.
 */
#include "features/auth/login/widgets/phone_number_field.h"

#include "themes/apply_theme.h"
#include "themes/tarvolo_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/formatting/country_format.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

// Pictures are kept for the life of the process under a key such as "DE@20x2" (country, height,
// pixel ratio), so another screen scale gets its own entry. An empty result is kept too and not
// tried again. The cache has no lock and holds pixmaps, so call this on the GUI thread.
QPixmap countryFlagImage(const QString &countryCode, double height, qreal devicePixelRatio) {
  static QHash<QString, QPixmap> cache;
  const QString key = countryCode + QLatin1Char('@') + QString::number(height) + QLatin1Char('x') + QString::number(devicePixelRatio);
  if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
  QPixmap pixmap;
  if (const std::optional<QString> flag = flagForCountryCode(countryCode)) {
    QFont font(QStringLiteral("Noto Color Emoji"));
    font.setPixelSize(int(std::lround(height)));
    const QFontMetricsF metrics(font);
    const QSizeF size(std::ceil(metrics.horizontalAdvance(*flag)), std::ceil(metrics.height()));
    if (size.width() > 0 && size.height() > 0) {
      // The image is made in device pixels while the painter keeps to logical ones: a 24 x 20 flag
      // at ratio 2 becomes a 48 x 40 image that still draws at 24 x 20.
      QImage image((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(devicePixelRatio);
      image.fill(Qt::transparent);
      QPainter p(&image);
      p.setFont(font);
      p.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, *flag);
      p.end();
      pixmap = QPixmap::fromImage(image);
    }
  }
  cache.insert(key, pixmap);
  return pixmap;
}

// --- CountryPickerSheet ----------------------------------------------------------

namespace {

// The sheet: the dialog surface, rounded at the top only as it rises from the window's bottom edge.
class CountryPickerCard : public QWidget {
 public:
  explicit CountryPickerCard(double radius) : radius_(radius) {}

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    // The path reaches radius_ below the widget, which pushes the lower corners out of sight: with
    // a radius of 16 and a height of 400 they start to curve at y = 400, where the widget ends.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, radius_), radius_, radius_);
    p.fillPath(path, themeOf(this).dialog.background.toQColor());
  }

 private:
  double radius_;
};

}  // namespace

CountryPickerSheet::CountryPickerSheet(const style::PhoneField &st, const QString &selected, QWidget *parent)
    : DialogLayer(parent, true, new CountryPickerCard(st.sheetRadius)), st_(st), selected_(selected) {
  setObjectName(QStringLiteral("country-picker"));
  card()->setObjectName(QStringLiteral("country-picker-sheet"));
  QVBoxLayout *layout = cardLayout();
  layout->setContentsMargins(int(st_.sheetPadding.left), int(st_.sheetPadding.top), int(st_.sheetPadding.right),
                             int(st_.sheetPadding.bottom));
  search_ = new QLineEdit(card());
  search_->setObjectName(QStringLiteral("country-search"));
  search_->setPlaceholderText(QStringLiteral("Search by country name or dial code"));
  search_->setAccessibleName(QStringLiteral("Search by country name or dial code"));
  search_->setClearButtonEnabled(true);
  layout->addWidget(search_);
  list_ = new QListWidget(card());
  list_->setObjectName(QStringLiteral("country-list"));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setUniformItemSizes(true);
  list_->setIconSize(QSize(int(std::lround(st_.rowFlagHeight * 1.4)), int(std::lround(st_.rowFlagHeight))));
  list_->viewport()->setAutoFillBackground(false);
  layout->addWidget(list_, 1);

  connect(search_, &QLineEdit::textChanged, this, &CountryPickerSheet::fill);
  connect(list_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem *item) { choose(item->data(Qt::UserRole).toString()); });
  connect(list_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem *item) { choose(item->data(Qt::UserRole).toString()); });
  // Enter in the search box takes the first match; with no match it does nothing.
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    if (list_->count() > 0) choose(list_->item(0)->data(Qt::UserRole).toString());
  });
  fill(QString());
}

// Rebuilds the rows whenever the search text changes. A row carries its country code as data,
// which is what choose gets back; the selected country becomes the current row only when the query
// still lists it.
void CountryPickerSheet::fill(const QString &query) {
  list_->clear();
  const qreal ratio = devicePixelRatioF();
  for (const PhoneCountry &country : searchPhoneCountries(query)) {
    auto *item = new QListWidgetItem(country.name + QStringLiteral("  ") + country.dialCode, list_);
    item->setData(Qt::UserRole, country.code);
    item->setIcon(QIcon(countryFlagImage(country.code, st_.rowFlagHeight, ratio)));
    item->setSizeHint(QSize(0, int(std::lround(st_.rowHeight))));
    if (country.code == selected_) list_->setCurrentItem(item);
  }
}

// An unknown code leaves the sheet open. chosen_ is set before accept because the accepted signal
// runs the handler from openPicker, which reads it.
void CountryPickerSheet::choose(const QString &countryCode) {
  if (!phoneCountry(countryCode)) return;
  chosen_ = countryCode;
  accept();
}

// QRect::bottom is the last row inside the area, hence the + 1: in an area 600 high from 0, a
// sheet of 400 starts at 599 - 400 + 1 = 200 and ends on row 599.
QRect CountryPickerSheet::cardGeometry(const QRect &area) const {
  const int width = std::min(area.width(), int(std::lround(st_.sheetMaxWidth)));
  const int height = int(std::lround(area.height() * st_.sheetHeightFraction));
  return QRect(area.center().x() - width / 2, area.bottom() - height + 1, width, height);
}

void CountryPickerSheet::showEvent(QShowEvent *event) {
  DialogLayer::showEvent(event);
  search_->setFocus();
  if (list_->currentItem()) list_->scrollToItem(list_->currentItem(), QAbstractItemView::PositionAtCenter);
}

// --- PhoneNumberField ------------------------------------------------------------

PhoneNumberField::PhoneNumberField(QWidget *parent) : PhoneNumberField(style::kPhoneField, parent) {}

PhoneNumberField::PhoneNumberField(const style::PhoneField &st, QWidget *parent) : QWidget(parent), st_(st) {
  setObjectName(QStringLiteral("phone-field"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(style::metrics::space4));
  auto *row = new QHBoxLayout;
  row->setSpacing(int(std::lround(st_.prefixGap)));
  countryButton_ = new QPushButton(this);
  countryButton_->setObjectName(QStringLiteral("phone-country"));
  countryButton_->setFixedHeight(int(std::lround(st_.height)));
  setButtonVariant(countryButton_, ButtonVariant::outlined);
  countryButton_->setCursor(Qt::PointingHandCursor);
  row->addWidget(countryButton_);
  input_ = new QLineEdit(this);
  input_->setObjectName(QStringLiteral("phone-input"));
  input_->setPlaceholderText(QStringLiteral("Phone Number"));
  input_->setFixedHeight(int(std::lround(st_.height)));
  input_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  row->addWidget(input_, 1);
  column->addLayout(row);
  error_ = new QLabel(QStringLiteral("Invalid phone number"), this);
  error_->setObjectName(QStringLiteral("phone-error"));
  error_->hide();
  column->addWidget(error_);

  connect(countryButton_, &QPushButton::clicked, this, &PhoneNumberField::openPicker);
  // textEdited fires for the user's edits and not for setText, so onEdited and setValue can
  // rewrite the text without starting another round.
  connect(input_, &QLineEdit::textEdited, this, &PhoneNumberField::onEdited);
  connect(input_, &QLineEdit::editingFinished, this, &PhoneNumberField::showErrorIfInvalid);
  updatePrefix();
  applyStyles();
}

void PhoneNumberField::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // styling_ shuts out the change events that applyStyles may cause itself; without it they could
  // call it again and again.
  if (!styling_ && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) applyStyles();
}

void PhoneNumberField::applyStyles() {
  styling_ = true;
  const AppTheme &theme = themeOf(this);
  style::TextStyle text = theme.text(st_.textRole);
  applyTextStyle(input_, text, theme);
  style::TextStyle errorText = text.withSize(st_.errorSize).withColor(resolveColor(st_.errorColor, theme));
  applyTextStyle(error_, errorText, theme);
  styling_ = false;
}

void PhoneNumberField::updatePrefix() {
  const std::optional<PhoneCountry> country = phoneCountry(country_);
  countryButton_->setText(country ? country->dialCode : QString());
  const QPixmap flag = countryFlagImage(country_, st_.flagHeight, devicePixelRatioF());
  countryButton_->setIcon(QIcon(flag));
  // The pixmap's size is in device pixels, so it is divided back: 48 x 40 at ratio 2 shows as 24 x
  // 20.
  if (!flag.isNull()) countryButton_->setIconSize(flag.size() / flag.devicePixelRatio());
  countryButton_->setToolTip(country ? country->name : QString());
  countryButton_->setAccessibleName(country ? country->name : QString());
}

void PhoneNumberField::setCountry(const QString &code) {
  const std::optional<PhoneCountry> country = phoneCountry(code);
  if (!country) return;
  country_ = country->code;
  updatePrefix();
}

// The country is set first because the number is parsed against it. A number that parses shows its
// national part; one that does not shows as given.
void PhoneNumberField::setValue(const PhoneValue &value) {
  setCountry(value.countryCode);
  if (value.number && !value.number->isEmpty()) {
    const std::optional<ParsedPhoneNumber> parsed = parsePhoneNumber(*value.number, country_);
    input_->setText(parsed ? parsed->national : *value.number);
  } else {
    input_->clear();
  }
  error_->hide();
}

void PhoneNumberField::openPicker() {
  if (picker_) return;
  picker_ = new CountryPickerSheet(st_, country_, this);
  // The choice is read on acceptance alone, so a dismissed sheet changes nothing. setText raises
  // no textEdited, so report has to be called here.
  connect(picker_, &QDialog::accepted, this, [this, sheet = picker_] {
    if (!sheet) return;
    setCountry(sheet->chosenCountry());
    if (!input_->text().isEmpty()) input_->setText(formatPhoneAsYouType(input_->text(), country_));
    report();
  });
  picker_->open();
}

// Text that breaks the entry rule stays as typed and is still reported; the rest is cut to the
// digit limit and formatted. A leading plus does not count as a digit: with maxDigits at 15, an
// international number may hold 16 characters.
void PhoneNumberField::onEdited(const QString &text) {
  error_->hide();
  QString shown = text;
  if (passesPhoneEntryRule(text) || text.trimmed() == QLatin1String("+")) {
    QString digits = phoneDigits(text);
    const bool plus = digits.startsWith(QLatin1Char('+'));
    const int limit = st_.maxDigits + (plus ? 1 : 0);
    if (digits.size() > limit) digits.truncate(limit);
    // An international number chooses its own country as it is typed.
    if (plus) {
      if (const std::optional<ParsedPhoneNumber> parsed = parsePhoneNumber(digits, country_);
          parsed && parsed->countryCode != country_)
        setCountry(parsed->countryCode);
    }
    // Formatting comes after the country switch above, so it follows the new country.
    shown = formatPhoneAsYouType(digits, country_);
  }
  // setText moves the cursor to the end, so it is skipped when the text is already right.
  if (shown != text) input_->setText(shown);
  report();
}

// completeNumber is the E.164 form when the number parses. One that does not parse but passes the
// entry rule gets the dial code in front, as "+1" and "555" give "+1555", unless it starts with a
// plus. changed goes out before verdict, and verdict is true only for a number that is valid, not
// merely parsed.
void PhoneNumberField::report() {
  const QString typed = input_->text();
  const std::optional<PhoneCountry> country = phoneCountry(country_);
  PhoneFieldReport change;
  change.countryCode = country_;
  change.dialCode = country ? country->dialCode : QString();
  change.typed = typed;
  const std::optional<ParsedPhoneNumber> parsed = passesPhoneEntryRule(typed) ? parsePhoneNumber(typed, country_) : std::nullopt;
  if (parsed) {
    change.completeNumber = parsed->e164;
  } else if (passesPhoneEntryRule(typed)) {
    const QString digits = phoneDigits(typed);
    change.completeNumber = digits.startsWith(QLatin1Char('+')) ? digits : change.dialCode + digits;
  }
  Q_EMIT changed(change);
  Q_EMIT verdict(parsed && parsed->valid);
}

void PhoneNumberField::hideError() { error_->hide(); }

// Runs when editing finishes, so no error appears in the middle of typing. An empty field is no
// error; a number that parses but is not valid is one.
void PhoneNumberField::showErrorIfInvalid() {
  const QString typed = input_->text().trimmed();
  if (typed.isEmpty()) {
    error_->hide();
    return;
  }
  const std::optional<ParsedPhoneNumber> parsed = passesPhoneEntryRule(typed) ? parsePhoneNumber(typed, country_) : std::nullopt;
  error_->setVisible(!(parsed && parsed->valid));
}

}  // namespace tarvolo
