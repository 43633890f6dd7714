/*
 * Builds the page that explains one option strategy, top to bottom in a single constructor pass:
 * it settles which strategy to show, lays out the picture, name and bias, then adds one rich-text
 * label per non-empty explanation. Without a strategy it shows a single message and creates no
 * header, sections or holder. The holder's load starts last and the page does not wait for it, so
 * the visible texts come from the strategy object alone.
 */
#include "features/options/strategy_details/screens/strategy_details_screen.h"

#include "environment/environment.h"
#include "features/options/strategy_details/blocs/strategy_details_cubit.h"
#include "router/trades_route_extra.h"
#include "widgets/trading/strategy_cell.h"
#include "navigation/navigation.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "widgets/sections/page_frame.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

constexpr int kPictureSize = 140;
constexpr int kLabelSize = 16;
constexpr int kBodySize = 14;

}  // namespace

QString strategySectionHtml(const QString &label, const QString &text) {
  // An empty result tells the constructor to leave out both the label and its heading.
  if (text.isEmpty()) return {};
  QString html = QStringLiteral("<span style=\"font-size:%1px; font-weight:700\">%2</span><br/>")
                     .arg(kLabelSize)
                     .arg(label.toHtmlEscaped());
  const QString marker = QStringLiteral("(custom_bullet)");
  html += QStringLiteral("<span style=\"font-size:%1px\">").arg(kBodySize);
  if (text.contains(marker)) {
    // Text that starts with the marker splits into an empty first part, which is skipped:
    // "(custom_bullet)Buy(custom_bullet)Sell" gives "", "Buy", "Sell" and so two bullets.
    for (const QString &item : text.split(marker)) {
      if (item.isEmpty()) continue;
      // Escaping must come before the newline replacement; the other way round the inserted <br/>
      // tags would be escaped and shown as text.
      html += QStringLiteral("\u2022 ") + item.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>")) + QStringLiteral("<br/>");
    }
  } else {
    html += text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
  }
  html += QStringLiteral("</span>");
  return html;
}

StrategyDetailsScreen::StrategyDetailsScreen(QString strategyId, const QVariant &extra, bool canGoBack, QWidget *parent,
                                             StrategyDetailsCubit *cubit)
    : QWidget(parent) {
  setObjectName(QStringLiteral("strategy-details-screen"));
  strategy_ = route_extra::strategy(extra);
  // The id is looked up only when the route's extra held no strategy, so the extra wins if the two
  // differ.
  if (!strategy_ && !strategyId.isEmpty()) strategy_ = Strategy::fromId(strategyId);
  auto *frame = new PageFrame(this, {.scrollName = QStringLiteral("strategy-details-scroll")});
  const AppTheme &theme = themeOf(parent);
  if (!strategy_) {
    // The page owns a passed-in holder from the start, so it has to delete it on this early exit.
    // cubit_, name_ and bias_ stay null here, and callers of their getters must expect that.
    delete cubit;
    auto *none = new QLabel(QString::fromLatin1(kNoStrategy));
    none->setObjectName(QStringLiteral("strategy-details-none"));
    none->setAlignment(Qt::AlignCenter);
    frame->showPage(none);
    return;
  }
  cubit_ = cubit ? cubit : new StrategyDetailsCubit;
  // As a child the holder is deleted by Qt along with the page.
  cubit_->setParent(this);
  Environment::instance().trackScreenOpen(QStringLiteral("Strategy Details"));

  QWidget *content = frame->columnWidget();
  QVBoxLayout *column = frame->column();
  frame->setAppBar(QStringLiteral("Strategy Details"), {}, canGoBack);

  auto *header = new QHBoxLayout;
  header->setSpacing(16);
  header->addWidget(new StrategyPicture(strategyInitials(strategy_->id), kPictureSize, content));
  auto *titles = new QVBoxLayout;
  name_ = new QLabel(strategy_->displayName(), content);
  name_->setObjectName(QStringLiteral("strategy-details-name"));
  name_->setWordWrap(true);
  applyTextStyle(name_, theme.text(style::TextRole::headlineSmall), theme);
  bias_ = new QLabel(strategyBiasLabel(*strategy_), content);
  bias_->setObjectName(QStringLiteral("strategy-details-bias"));
  applyTextStyle(bias_, theme.text(style::TextRole::bodyLarge), theme);
  titles->addStretch(1);
  titles->addWidget(name_);
  titles->addWidget(bias_);
  titles->addStretch(1);
  header->addLayout(titles, 1);
  column->addLayout(header);

  const std::pair<QString, QString> sections[] = {
      {QStringLiteral("TL;DR: "), strategy_->tldrText()},
      {QStringLiteral("How to setup: "), strategy_->howToSetupText()},
      {QStringLiteral("You win if: "), strategy_->youWinIfText()},
      {QStringLiteral("Your max win: "), strategy_->maxWinText()},
      {QStringLiteral("You lose if: "), strategy_->youLoseIfText()},
      {QStringLiteral("Your max loss: "), strategy_->maxLossText()},
      {QStringLiteral("How to protect: "), strategy_->howToProtectText()},
  };
  for (const auto &[label, text] : sections) {
    const QString html = strategySectionHtml(label, text);
    if (html.isEmpty()) continue;
    auto *section = new QLabel(html, content);
    section->setObjectName(QStringLiteral("strategy-details-section"));
    section->setTextFormat(Qt::RichText);
    section->setWordWrap(true);
    applyTextStyle(section, theme.text(style::TextRole::bodyMedium), theme);
    column->addWidget(section);
    // Recorded only for sections really added, so sectionLabels() matches the labels on the page
    // in number and order.
    sectionLabels_.append(label);
  }
  frame->finish();

  // A constructor cannot await, so the task is detached. A strategy without an id passes an empty
  // string.
  fireAndForget(cubit_->loadStrategyDetails(strategy_->id.value_or(QString())));
}

StrategyDetailsScreen::~StrategyDetailsScreen() {
  // Child objects are deleted only after this body has run, in the QObject base, so the holder is
  // closed first. It is null when no strategy was found.
  if (cubit_) cubit_->closeNow();
}

}  // namespace tarvolo
