#pragma once

// A list model over records held in one implicitly shared QList<T>: the
// model keeps a vector of rows that refer to the records by index, so
// filtering and sorting move ints, never records, and handing the model a
// list shares it instead of copying it. Rows may be grouped under section
// headers (the companies list's "Watchlist" and "All Companies").
//
//   RecordListModel<Trade> model;
//   model.setRecords(trades);                                   // shared, not copied
//   model.setFilter([&](const Trade &t) { return t.ticker.startsWith(text); });
//   model.setOrder([](const Trade &a, const Trade &b) { return a.entryDate > b.entryDate; });
//   view->setModel(&model);  // with a RowDelegate painting model.recordAt(row)

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

namespace tarvolo {

// What the views and delegates read, whatever the record type.
class RecordListModelBase : public QAbstractListModel {
  Q_OBJECT
 public:
  enum class RowKind { header, record };
  enum Role { KindRole = Qt::UserRole + 1, SourceRole, HeaderRole };

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

  RowKind kindAt(int row) const;
  // The record's index in records(); -1 for a header row or a row outside.
  int sourceAt(int row) const;
  QString headerAt(int row) const;
  // The first row showing the record at `source`; -1 when filtered out.
  int rowOf(int source) const;
  // Tells the views the record at `source` changed (its row repaints).
  void recordChanged(int source, const QList<int> &roles = {});

 protected:
  struct Row {
    RowKind kind = RowKind::record;
    int source = -1;  // index into the records, or into the headers for a header row
  };
  // What a record's rows read as accessible text (the view's default is the header).
  virtual QString recordText(int source) const { return QString::number(source); }
  void setRows(std::vector<Row> rows, QStringList headers);

  std::vector<Row> rows_;
  QStringList headers_;
};

template <class T>
class RecordListModel : public RecordListModelBase {
 public:
  using Records = QList<T>;
  using Filter = std::function<bool(const T &)>;
  using Less = std::function<bool(const T &, const T &)>;
  // A section: its header text (empty: no header row) and the records under it.
  struct Section {
    QString header;
    std::vector<int> sources;
  };

  using RecordListModelBase::RecordListModelBase;

  // Shares `records` (no copy of the records) and shows them through the
  // filter and order set.
  void setRecords(Records records) {
    records_ = std::move(records);
    sections_.clear();
    rebuild();
  }
  const Records &records() const { return records_; }
  // Takes a list that continues the one shown (a next page appended to an
  // endless list): the new rows are inserted, so the views keep their scroll
  // position and current row. A list that does not continue it (shorter, or
  // with a filter, an order or sections set) is taken as by setRecords.
  // `continues(shown, taken)` tells whether `taken` starts with `shown`.
  void extendRecords(Records records, const std::function<bool(const Records &, const Records &)> &continues) {
    const qsizetype shown = records_.size();
    if (!sections_.empty() || filter_ || less_ || records.size() < shown || (shown > 0 && !continues(records_, records))) {
      setRecords(std::move(records));
      return;
    }
    if (records.size() == shown) {
      records_ = std::move(records);
      return;
    }
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + (records.size() - shown)) - 1);
    records_ = std::move(records);
    for (qsizetype i = shown; i < records_.size(); ++i) rows_.push_back(Row{RowKind::record, int(i)});
    endInsertRows();
  }
  // The record of `row`; none for a header row or a row outside.
  const T *recordAt(int row) const {
    const int source = sourceAt(row);
    return source < 0 || source >= records_.size() ? nullptr : &records_[source];
  }

  void setFilter(Filter filter) {
    filter_ = std::move(filter);
    rebuild();
  }
  void setOrder(Less less) {
    less_ = std::move(less);
    rebuild();
  }
  // Groups the records under headers, in the given order (filter and order
  // still apply within each section). An empty section has no header row.
  void setSections(Records records, std::vector<Section> sections) {
    records_ = std::move(records);
    sections_ = std::move(sections);
    rebuild();
  }

 protected:
  virtual QString accessibleText(const T &) const { return {}; }
  QString recordText(int source) const override {
    return source >= 0 && source < records_.size() ? accessibleText(records_[source]) : QString();
  }

 private:
  void ordered(std::vector<int> &sources) const {
    if (filter_) {
      sources.erase(std::remove_if(sources.begin(), sources.end(), [&](int i) { return !filter_(records_[i]); }), sources.end());
    }
    if (less_) std::stable_sort(sources.begin(), sources.end(), [&](int a, int b) { return less_(records_[a], records_[b]); });
  }

  void rebuild() {
    std::vector<Row> rows;
    QStringList headers;
    if (sections_.empty()) {
      std::vector<int> sources(std::size_t(records_.size()));
      std::iota(sources.begin(), sources.end(), 0);
      ordered(sources);
      rows.reserve(sources.size());
      for (int s : sources) rows.push_back(Row{RowKind::record, s});
    } else {
      for (const Section &section : sections_) {
        std::vector<int> sources = section.sources;
        ordered(sources);
        if (sources.empty()) continue;
        if (!section.header.isEmpty()) {
          rows.push_back(Row{RowKind::header, int(headers.size())});
          headers << section.header;
        }
        for (int s : sources) rows.push_back(Row{RowKind::record, s});
      }
    }
    setRows(std::move(rows), std::move(headers));
  }

  Records records_;
  std::vector<Section> sections_;
  Filter filter_;
  Less less_;
};

}  // namespace tarvolo
