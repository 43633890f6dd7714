/*
 * Joins the owner's inputs, the row order holder, the enrichment holder, the model and the
 * delegate into one list view. setInputs passes the display options to the delegate, brings the
 * row holder up to date and ends in render, which also runs when that holder changes state. render
 * chooses between the empty state and the rows, and rebuilds the model when its content differs
 * from what shown_ recorded. Enrichment is requested at once for the first 30 rows and for later
 * ones as the delegate shows them; its answers cause a repaint, not a rebuild.
 */
#include "widgets/companies/companies_list_widget.h"

#include "widgets/companies/blocs/companies_list_data_cubit.h"
#include "widgets/companies/blocs/companies_list_widget_cubit.h"
#include "widgets/companies/companies_empty_state.h"
#include "widgets/companies/companies_list_model.h"
#include "widgets/images/image_loader.h"

#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QListView>
#include <QPalette>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolo {

CompaniesListWidget::CompaniesListWidget(CompanyAction onCompanyTap, CompanyAction onCompanyToggle, AddAction onAddCompany,
                                         std::unique_ptr<CompaniesListDataCubit> enrichment, QWidget *parent)
    : QWidget(parent), onCompanyTap_(std::move(onCompanyTap)), onCompanyToggle_(std::move(onCompanyToggle)) {
  setObjectName(QStringLiteral("companies-list-widget"));
  rows_ = std::make_unique<CompaniesListWidgetCubit>(std::move(onAddCompany));
  enrichment_ = enrichment ? std::move(enrichment) : std::make_unique<CompaniesListDataCubit>();

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The search text is read from inputs_ at the click, so the request carries the latest one, not
  // the one from construction.
  empty_ = new CompaniesEmptyState(
      [this] {
        if (!rows_->isClosed()) rows_->requestAddCompany(inputs_.searchQuery);
      },
      this);
  empty_->hide();
  column->addWidget(empty_);

  model_ = new CompaniesListModel(this);
  delegate_ = new CompanyCellDelegate(this);
  // The delegate gets the address of the holder's state, so the holder must exist by now. The
  // address is handed over again after each state change.
  delegate_->setEnrichment(&enrichment_->state());
  delegate_->setOnRowShown([this](const Company &company) { askEnrichment(company); });
  view_ = new QListView(this);
  view_->setObjectName(QStringLiteral("companies-list-view"));
  view_->setModel(model_);
  view_->setItemDelegate(delegate_);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setSelectionMode(QAbstractItemView::NoSelection);
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setMouseTracking(true);
  // Rows are laid out 200 at a time with the event loop running in between, so a long list does
  // not block the window.
  view_->setLayoutMode(QListView::Batched);
  view_->setBatchSize(200);
  view_->viewport()->setAttribute(Qt::WA_Hover, true);
  view_->viewport()->setAutoFillBackground(false);
  QPalette palette = view_->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  view_->setPalette(palette);
  view_->installEventFilter(this);
  // The row the keyboard is on carries the ring (the delegate draws it), not the whole list.
  view_->setProperty("noFocusRing", true);
  view_->hide();
  column->addWidget(view_, 1);

  connect(view_, &QListView::clicked, this, [this](const QModelIndex &index) { activateRow(index.row()); });
  connect(rows_.get(), &CubitBase::stateChanged, this, &CompaniesListWidget::render);
  connect(enrichment_.get(), &CubitBase::stateChanged, this, [this] {
    delegate_->setEnrichment(&enrichment_->state());
    view_->viewport()->update();
  });
  // The handler does not look at which image arrived, so the whole viewport is repainted, and a
  // hidden view is left alone.
  connect(&ImageLoader::instance(), &ImageLoader::finished, this, [this] {
    if (view_->isVisible()) view_->viewport()->update();
  });
}

CompaniesListWidget::~CompaniesListWidget() {
  // Both holders end with the view: late answers and timers change nothing.
  rows_->closeNow();
  enrichment_->closeNow();
}

void CompaniesListWidget::setInputs(CompaniesListWidgetInputs inputs) {
  inputs_ = std::move(inputs);
  CompanyCellOptions options;
  options.isSelectionMode = inputs_.isSelectionMode;
  options.showTradesCount = inputs_.showTradesCount;
  options.isCompact = inputs_.isCompact;
  options.hideCharts = inputs_.hideCharts;
  options.processedTickers = QSet<QString>(inputs_.processedTickers.begin(), inputs_.processedTickers.end());
  if (inputs_.tradeCounts) options.tradesByTicker = *inputs_.tradeCounts;
  options.scanningTicker = inputs_.scanningTicker;
  options.unavailableTickers = QSet<QString>(inputs_.unavailableTickers.begin(), inputs_.unavailableTickers.end());
  options.highlightedTicker = inputs_.highlightedTicker;
  delegate_->setOptions(std::move(options));

  // The owner's flag wins: a flag raised by requestAddCompany is lowered here before its 500 ms
  // are over if the inputs say that no add runs.
  if (const auto *loaded = std::get_if<CompaniesListWidgetLoaded>(&rows_->state())) {
    if (inputs_.isAddingCompany != loaded->isAddingCompany) rows_->setAddingCompany(inputs_.isAddingCompany);
  }
  // The state is fetched again because setAddingCompany may have replaced it. An empty list is not
  // taken over: the holder keeps its last rows and their order, and render hides the view.
  if (const auto *loaded = std::get_if<CompaniesListWidgetLoaded>(&rows_->state()); loaded && !inputs_.companies.isEmpty()) {
    if (CompaniesListWidgetCubit::needsSync(*loaded, inputs_.companies, inputs_.selectedTickers)) {
      rows_->syncCompanies(inputs_.companies, inputs_.selectedTickers);
    } else if (loaded->sortedCompanies.constData() != inputs_.companies.constData() &&
               loaded->sortedCompanies != inputs_.companies) {
      // The same tickers again, fresher or in another order: the rows keep
      // their order and show the new records.
      // Read through a const view: the list is shared with the holder's state.
      const CompanyList &given = inputs_.companies;
      QHash<QString, qsizetype> byTicker;
      byTicker.reserve(given.size());
      for (qsizetype i = 0; i < given.size(); ++i) byTicker.insert(given[i].ticker, i);
      CompanyList ordered;
      ordered.reserve(loaded->sortedCompanies.size());
      // needsSync found equal ticker sets, so each lookup hits; a miss would yield index 0 and
      // thus a wrong company. With rows B, A and new records A, B the map is A to 0, B to 1, and
      // the result is the new B, then the new A.
      for (const Company &c : loaded->sortedCompanies) ordered.append(given[byTicker.value(c.ticker)]);
      rows_->syncCompanies(ordered, inputs_.selectedTickers);
    }
  }
  render();
}

void CompaniesListWidget::render() {
  const auto *loaded = std::get_if<CompaniesListWidgetLoaded>(&rows_->state());
  // While the owner is loading and has no companies, neither the empty state nor the list is
  // visible.
  const bool showEmpty = !inputs_.isLoading && inputs_.companies.isEmpty();
  empty_->setAdding(loaded ? loaded->isAddingCompany : inputs_.isAddingCompany);
  empty_->setVisible(showEmpty);
  if (inputs_.companies.isEmpty() || !loaded) {
    view_->hide();
    return;
  }
  view_->show();
  // The list is compared by buffer address and size, which costs the same for any length. The
  // initial count of -1 matches no list, so the first pass builds the model.
  const bool changed = shown_.companies != loaded->sortedCompanies.constData() ||
                       shown_.count != loaded->sortedCompanies.size() || shown_.selected != inputs_.selectedTickers ||
                       shown_.selectionMode != inputs_.isSelectionMode || shown_.query != inputs_.searchQuery;
  if (!changed) {
    // The model can stay, but the delegate may have new options, such as trade counts, that need
    // painting.
    view_->viewport()->update();
    return;
  }
  // Must be worked out before shown_ is overwritten. A new search text over the same list rebuilds
  // the sections but does not request enrichment again.
  const bool sameRows = shown_.companies == loaded->sortedCompanies.constData() && shown_.count == loaded->sortedCompanies.size();
  shown_ = Shown{loaded->sortedCompanies.constData(), loaded->sortedCompanies.size(), inputs_.selectedTickers,
                 inputs_.isSelectionMode, inputs_.searchQuery};
  model_->setContent(loaded->sortedCompanies, inputs_.selectedTickers, inputs_.isSelectionMode, inputs_.searchQuery);
  if (!sameRows) {
    asked_.clear();
    QStringList first;
    // Of 45 rows the first 30 are loaded together and marked as asked, so showing them queues
    // nothing more; the other 15 wait for askEnrichment. A list of 12 is loaded whole.
    const qsizetype n = std::min<qsizetype>(kEnrichFirst, loaded->sortedCompanies.size());
    for (qsizetype i = 0; i < n; ++i) {
      first.append(loaded->sortedCompanies[i].ticker);
      asked_.insert(loaded->sortedCompanies[i].ticker);
    }
    enrichment_->loadForTickers(first);
  }
}

void CompaniesListWidget::askEnrichment(const Company &company) {
  // The delegate may report the same row many times, and asked_ lets a ticker through once until
  // the rows are next taken over.
  if (company.ticker.isEmpty() || asked_.contains(company.ticker) || enrichment_->isClosed()) return;
  asked_.insert(company.ticker);
  const QStringList one{company.ticker};
  enrichment_->queueCandles(one);
  enrichment_->queueValuations(one);
  enrichment_->queueSenators(one);
}

void CompaniesListWidget::activateRow(int row) {
  const Company *found = model_->companyAt(row);
  // Clicks and keys both end here, and a row without a company, such as a header, does nothing.
  if (!found) return;
  const Company company = *found;  // the model may be rebuilt by the handlers
  if (inputs_.isSelectionMode) {
    // The mark flips before the owner is told, so the row responds without waiting for new inputs.
    model_->setSelected(company.ticker, !model_->isSelected(company.ticker));
    if (onCompanyToggle_) onCompanyToggle_(company);
    return;
  }
  if (onCompanyTap_) onCompanyTap_(company);
}

bool CompaniesListWidget::eventFilter(QObject *watched, QEvent *event) {
  if (watched == view_ && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    // Return, keypad Enter and Space act like a click on the current row and are consumed, so the
    // view does not handle them too. Other keys, such as the arrows, pass on to it.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) &&
        view_->currentIndex().isValid()) {
      activateRow(view_->currentIndex().row());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarvolo
