/*
 * Shows how many trades a finished search found and offers a button that calls back to the owner.
 * The constructor builds the labels and button inside a content widget, creates its own cubit and
 * completes it at once with the given trades. Each state change runs render, which shows the
 * content and fills in the count once the state is complete.
 */
#include "features/options/search_results/widgets/active_search_widget.h"

#include "features/options/search_results/blocs/active_search_cubit.h"
#include "style/metrics.h"
#include "widgets/sections/section_text.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolo {

ActiveSearchWidget::ActiveSearchWidget(const QList<Company> &companies, QList<Trade> trades, std::function<void()> onOpenTradesTab,
                                       QWidget *parent)
    : QWidget(parent), onOpenTradesTab_(std::move(onOpenTradesTab)) {
  setObjectName(QStringLiteral("active-search"));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  content_ = new QWidget(this);
  auto *column = new QVBoxLayout(content_);
  column->setContentsMargins(0, int(style::metrics::space20), 0, 0);
  column->setSpacing(int(style::metrics::space4));
  found_ = new sections::ToneLabel(QString(), style::TextRole::titleMedium, Tone::plain, Figures::proportional, content_);
  found_->setObjectName(QStringLiteral("active-search-found"));
  found_->setAlignment(Qt::AlignCenter);
  column->addWidget(found_);
  auto *hint = new sections::ToneLabel(QStringLiteral("Go to Trades tab to see them"), style::TextRole::bodyMedium, Tone::neutral,
                                       Figures::proportional, content_);
  hint->setAlignment(Qt::AlignCenter);
  column->addWidget(hint);
  open_ = new QPushButton(QStringLiteral("Open Trades Tab"), content_);
  open_->setObjectName(QStringLiteral("active-search-open-trades"));
  open_->setFlat(true);
  open_->setCursor(Qt::PointingHandCursor);
  // The callback may be empty, in which case a click does nothing.
  connect(open_, &QPushButton::clicked, this, [this] {
    if (onOpenTradesTab_) onOpenTradesTab_();
  });
  column->addWidget(open_, 0, Qt::AlignCenter);
  outer->addWidget(content_);

  cubit_ = new ActiveSearchCubit(this);
  // Connected before completeSearch, so that the completed state reaches render; the direct call
  // first matches the visibility to the starting state.
  connect(cubit_, &CubitBase::stateChanged, this, &ActiveSearchWidget::render);
  render();
  // Just the number of companies is passed on, so the list itself need not outlive the
  // constructor.
  cubit_->completeSearch(std::move(trades), int(companies.size()));
}

// Closes the cubit while this widget is still whole, before the base class destroys its children.
ActiveSearchWidget::~ActiveSearchWidget() { cubit_->closeNow(); }

void ActiveSearchWidget::render() {
  const auto *complete = std::get_if<ActiveSearchCompleteV2>(&cubit_->state());
  content_->setVisible(complete != nullptr);
  if (complete) found_->setText(QStringLiteral("Found ") + QString::number(complete->tradesFound) + QStringLiteral(" trades"));
}

}  // namespace tarvolo
