/*
 * Stacks a text, an add button and a spinner in one column, where button and spinner take turns
 * under the text. A click goes to the owner's callback and changes nothing here; the owner answers
 * through setAdding, which swaps the two. Until the first such call the button stands there and
 * the spinner is hidden.
 */
#include "widgets/companies/companies_empty_state.h"

#include "widgets/companies/companies_list_style.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/dialogs/dialog_layer.h"
#include "widgets/loaders/progress_spinner.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

CompaniesEmptyState::CompaniesEmptyState(std::function<void()> onAdd, QWidget *parent)
    : QWidget(parent), onAdd_(std::move(onAdd)) {
  setObjectName(QStringLiteral("companies-empty-state"));
  const auto &st = style::kCompaniesListScreen;
  auto *column = new QVBoxLayout(this);
  const int pad = int(std::lround(st.emptyPaddingY));
  column->setContentsMargins(0, pad, 0, pad);
  column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  text_ = new QLabel(kText, this);
  text_->setObjectName(QStringLiteral("companies-empty-text"));
  text_->setAlignment(Qt::AlignCenter);
  text_->setWordWrap(true);
  applyTextStyle(text_, bodyTextStyle(themeOf(this)), themeOf(this));
  column->addWidget(text_, 0, Qt::AlignHCenter);
  add_ = new DialogTextButton(kAddLabel, std::nullopt, this);
  add_->setObjectName(QStringLiteral("companies-add-company-button"));
  // The callback may be empty. A click that still arrives while an add runs is dropped, so it does
  // not start a second request.
  connect(add_, &QAbstractButton::clicked, this, [this] {
    if (onAdd_ && !adding_) onAdd_();
  });
  column->addWidget(add_, 0, Qt::AlignHCenter);
  spinner_ = new ProgressSpinner(this);
  spinner_->setObjectName(QStringLiteral("companies-add-company-spinner"));
  spinner_->hide();
  column->addWidget(spinner_, 0, Qt::AlignHCenter);
}

void CompaniesEmptyState::setAdding(bool adding) {
  adding_ = adding;
  add_->setVisible(!adding);
  spinner_->setVisible(adding);
}

}  // namespace tarvolo
