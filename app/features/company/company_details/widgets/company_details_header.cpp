/*
 * Builds the head of the page once as a fixed column of widgets and afterwards only refills them.
 * The constructor creates the logo, name, ticker, chip box, button, description and toggle without
 * any company data; setCompany then pushes a company and the expanded flag into them and may be
 * called again for each new state. No expanded flag is stored here: the toggle gets the owner's
 * callback, and the text grows or shrinks when setCompany arrives with the new flag. The chip
 * texts are remembered, so that unchanged chips are not built anew.
 */
#include "features/company/company_details/widgets/company_details_header.h"

#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/buttons/main_button.h"
#include "widgets/buttons/show_more_button.h"
#include "widgets/images/company_logo.h"
#include "widgets/layout/flow_layout.h"
#include "widgets/text/eliding_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

namespace tarvolo {

namespace {

// One index membership: a pill in the brand colours at low opacity.
class CompanyIndexChip : public QLabel {
 public:
  CompanyIndexChip(const QString &text, const style::CompanyDetailsScreen &st, QWidget *parent) : QLabel(text, parent), st_(st) {
    setObjectName(QStringLiteral("company-index-chip"));
    const AppTheme &theme = themeOf(this);
    applyTextStyle(this, theme.text(st_.chipRole).withWeight(st_.chipWeight), theme);
    // The padding becomes contents margins, so the label's own size grows by it and paintEvent can
    // fill the whole rectangle around the text.
    setContentsMargins(int(st_.chipPadding.left), int(st_.chipPadding.top), int(st_.chipPadding.right), int(st_.chipPadding.bottom));
  }

 protected:
  // Draws the pill first and lets QLabel put the text on top; the other order would lay the fill
  // over the letters.
  void paintEvent(QPaintEvent *event) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A stroke is centred on its path, so the box moves in by half a pixel to keep a border of
    // width 1 inside the widget. A chip of 80 by 24 gets a box from 0.5 to 79.5 across and 0.5 to
    // 23.5 down.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(box.topLeft(), box.topRight());
    for (std::size_t i = 0; i < st_.chipFill.count; ++i) fill.setColorAt(st_.chipFill.stops[i], st_.chipFill.colors[i].toQColor());
    p.setBrush(fill);
    p.setPen(QPen(resolveColor(st_.chipBorder, themeOf(this)).toQColor(), st_.chipBorderWidth));
    p.drawRoundedRect(box, st_.chipRadius, st_.chipRadius);
    // QLabel opens its own painter on this widget, and Qt allows one active painter per device, so
    // this one has to end first.
    p.end();
    QLabel::paintEvent(event);
  }

 private:
  style::CompanyDetailsScreen st_;
};

}  // namespace

CompanyDetailsHeader::CompanyDetailsHeader(std::function<void()> onAddToPortfolio, std::function<void()> onToggleDescription,
                                           QWidget *parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("company-details-header"));
  const AppTheme &theme = themeOf(this);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(st_.sectionGap));

  // 1. Logo, name and ticker.
  auto *top = new QHBoxLayout;
  top->setSpacing(int(st_.logoGap));
  // The shared company logo, a circle: the picture, or the company's
  // letters when it cannot be loaded.
  logo_ = new CompanyLogo(std::nullopt, QString(), st_.logoSize, st_.logoRadius, this);
  logo_->setObjectName(QStringLiteral("company-logo"));
  // Keeps the logo level with the first line when the name wraps onto several.
  top->addWidget(logo_, 0, Qt::AlignTop);
  auto *names = new QVBoxLayout;
  names->setSpacing(int(st_.nameTickerGap));
  name_ = new ElidingLabel(QString(), theme.text(st_.nameRole), style::ColorRef::ofRole(style::ColorRole::primaryText),
                           st_.nameMaxLines, this);
  name_->setObjectName(QStringLiteral("company-name"));
  names->addWidget(name_);
  ticker_ = new QLabel(this);
  ticker_->setObjectName(QStringLiteral("company-ticker"));
  ticker_->setTextFormat(Qt::PlainText);
  applyTextStyle(ticker_, theme.text(style::TextRole::bodyLarge).withSize(st_.tickerSize).withWeight(st_.tickerWeight), theme);
  names->addWidget(ticker_);
  // Takes up the spare height when the logo is the taller side, so the ticker stays right under
  // the name.
  names->addStretch(1);
  top->addLayout(names, 1);
  column->addLayout(top);

  // 2. Index chips.
  chips_ = new QWidget(this);
  chips_->setObjectName(QStringLiteral("company-index-chips"));
  // Wrapped: 8 between chips and between rows.
  chipsRow_ = new FlowLayout(chips_, int(st_.chipGap), int(st_.chipGap));
  column->addWidget(chips_);

  // 3. "Add to Portfolio".
  style::PillButton button = style::kPillButton;
  // The button style is a local copy, so these two changes leave the shared pill style as it is.
  button.padding = st_.portfolioPadding;
  button.labelSize = st_.portfolioTextSize;
  portfolio_ = new MainButton(button, QStringLiteral("Add to Portfolio"), std::move(onAddToPortfolio), GradientType::primary, this);
  portfolio_->setObjectName(QStringLiteral("add-to-portfolio"));
  column->addWidget(portfolio_, 0, Qt::AlignLeft);

  // 4. Description and 5. its toggle.
  description_ = new QLabel(this);
  description_->setObjectName(QStringLiteral("company-description"));
  // Plain text shows characters such as "<" as they are, where QLabel would otherwise guess
  // whether the text is rich text.
  description_->setTextFormat(Qt::PlainText);
  description_->setWordWrap(true);
  applyTextStyle(description_, theme.text(st_.descriptionRole), theme);
  column->addWidget(description_);
  toggle_ = new ShowMoreButton(st_.descriptionToggle, QStringLiteral("Show more"), QStringLiteral("Show less"), true,
                               std::move(onToggleDescription), this);
  toggle_->setObjectName(QStringLiteral("description-toggle"));
  column->addWidget(toggle_, 0, Qt::AlignLeft);
}

// The order is fixed by these tests, which lets setCompany compare two lists directly. A company
// in the first and third index gives "S&P 500", "Dow 30"; one in none gives an empty list.
QStringList CompanyDetailsHeader::indexChips(const Company &company) {
  QStringList chips;
  if (company.isSP500) chips << QStringLiteral("S&P 500");
  if (company.isNasdaq100) chips << QStringLiteral("Nasdaq 100");
  if (company.isDow30) chips << QStringLiteral("Dow 30");
  return chips;
}

// Counts code points, because a QString holds UTF-16 and a cut between two units could split a
// character in half. With a limit of 3, "ab", an emoji and "c" are four points, so the result is
// "ab" and the whole emoji, four units long. Nothing is appended to mark the cut.
QString CompanyDetailsHeader::shownDescription(const QString &description, bool expanded, int limit) {
  if (expanded) return description;
  const QList<uint> points = description.toUcs4();
  if (points.size() <= limit) return description;
  return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), limit);
}

void CompanyDetailsHeader::setCompany(const Company &company, bool showFullDescription) {
  name_->setText(company.name);
  ticker_->setText(QStringLiteral("$") + company.ticker);
  std::optional<QString> url = company.logoUrl;
  // An empty address counts as missing: the logo address comes first, then the image, and if that
  // is empty too the logo gets no address at all.
  if (!url || url->isEmpty()) url = company.image;
  if (url && url->isEmpty()) url.reset();
  const QString label = company.name.isEmpty() ? company.ticker : company.name;
  // The logo is set only when its address or its letters change, so a call that merely expands the
  // description leaves it alone. The letters are compared rather than the label, so a new name
  // with the same letters and address does not count as a change.
  if (url.value_or(QString()) != logo_->logoUrl() || companyLogoLetters(label) != logo_->letters()) logo_->setLogo(url, label);

  const QStringList chips = indexChips(company);
  if (chips != chipTexts_) {
    chipTexts_ = chips;
    // takeAt hands over the layout item without deleting it or its widget, so both are deleted
    // here, the widget first because it is reached through the item. The index stays 0 as the
    // remaining items move up.
    while (QLayoutItem *item = chipsRow_->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    for (const QString &chip : chips) chipsRow_->addWidget(new CompanyIndexChip(chip, st_, chips_));
  }
  // Stands outside the comparison because a first company without memberships equals the empty
  // initial list and still has to hide the box. A hidden box takes neither height nor a section
  // gap in the column.
  chips_->setVisible(!chips.isEmpty());

  const QString description = company.description.value_or(QString());
  description_->setVisible(!description.isEmpty());
  description_->setText(shownDescription(description, showFullDescription, st_.descriptionLimit));
  toggle_->setCollapsed(!showFullDescription);
}

QString CompanyDetailsHeader::nameText() const { return name_->text(); }

QString CompanyDetailsHeader::tickerText() const { return ticker_->text(); }

QStringList CompanyDetailsHeader::chipTexts() const { return chipTexts_; }

// isHidden asks about this label alone, so the answer holds even before the page is on screen;
// isVisible would also depend on every parent being shown.
QString CompanyDetailsHeader::descriptionText() const { return description_->isHidden() ? QString() : description_->text(); }

bool CompanyDetailsHeader::descriptionShown() const { return !description_->isHidden(); }

}  // namespace tarvolo
