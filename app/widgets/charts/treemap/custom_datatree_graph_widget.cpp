/*
 * Joins a cubit that holds the rows to the view that draws them, with the view filling the widget.
 */
#include "widgets/charts/treemap/custom_datatree_graph_widget.h"

#include "widgets/charts/treemap/blocs/datatree_graph_cubit.h"
#include "widgets/charts/treemap/datatree_graph_view.h"

#include <QVBoxLayout>

namespace tarvolo {

// The cubit reads rows_ in the initialiser list, so rows_ must stay declared before cubit_.
CustomDatatreeGraphWidget::CustomDatatreeGraphWidget(std::vector<TreemapNode> rows, int, bool, QString rootTitle,
                                                     const style::Treemap &st, QWidget *parent)
    : QWidget(parent), rows_(std::move(rows)), cubit_(new DatatreeGraphCubit(rows_, this)), view_(nullptr) {
  setObjectName(QStringLiteral("custom-datatree-graph"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new DatatreeGraphView(cubit_, std::move(rootTitle), st, this);
  layout->addWidget(view_);
  view_->setRows(rows_);
}

// Closes the cubit while the view still exists, as Qt deletes the children only after this body.
CustomDatatreeGraphWidget::~CustomDatatreeGraphWidget() { cubit_->closeNow(); }

void CustomDatatreeGraphWidget::setRows(std::vector<TreemapNode> rows) {
  rows_ = std::move(rows);
  view_->setRows(rows_);
}

}  // namespace tarvolo
