#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace tarvolo {

// The look of the explorer's text fields (the filled, rounded input).
void applyEtfFilterInputLook(QLineEdit *edit);

// The options that contain the trimmed, lower-cased query, in the owner's
// order (all for an empty query); at most `limit` when it is above 0.
QStringList etfFilteredOptions(const QStringList &options, const QString &text, int limit = 0);
// "etf-filter-<label lower-cased, blanks as ->-option-<option>".
QString etfFilterOptionKey(const QString &label, const QString &option);

// Base of the two fields: a text field and an option list drawn under it,
// opened by a tap or the focus, closed by a tap outside the field and its list.
class EtfFilterFieldBase : public QWidget {
  Q_OBJECT
 public:
  EtfFilterFieldBase(QString label, QString hint, QWidget *parent);
  ~EtfFilterFieldBase() override;
  QLineEdit *lineEdit() const { return edit_; }
  QListWidget *optionList() const { return list_; }
  bool isOpen() const { return open_; }
  void setOptions(QStringList options);
  const QStringList &options() const { return options_; }
  // The rows shown (option texts, or "No matches found").
  QStringList shownRows() const;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void openOptions();
  void closeOptions();
  virtual void refreshList() = 0;
  QString label_;
  QStringList options_;
  QLineEdit *edit_ = nullptr;
  QListWidget *list_ = nullptr;
  QLabel *title_ = nullptr;
  bool open_ = false;
};

// One free text that may be picked from the first 8 matching options.
class EtfFilterAutocompleteField : public EtfFilterFieldBase {
  Q_OBJECT
 public:
  EtfFilterAutocompleteField(const QString &key, const QString &label, const QString &hint, QStringList options,
                             std::function<void()> onSubmit, QWidget *parent = nullptr);
  static constexpr int kShown = 8;
  void pick(const QString &option);

 protected:
  void refreshList() override;

 private:
  std::function<void()> onSubmit_;
};

// A set of values picked with check boxes, shown as removable chips.
class EtfFilterMultiSelectField : public EtfFilterFieldBase {
  Q_OBJECT
 public:
  using OnChanged = std::function<void(const QStringList &)>;
  EtfFilterMultiSelectField(const QString &key, const QString &label, const QString &hint, QStringList options,
                            QStringList selected, OnChanged onChanged, QWidget *parent = nullptr);
  void setSelected(const QStringList &selected);
  const QStringList &selected() const { return selected_; }
  void toggle(const QString &option);
  void removeChip(const QString &value);
  QWidget *chipRow() const { return chips_; }
  static inline const QString kNoMatches = QStringLiteral("No matches found");

 protected:
  void refreshList() override;

 private:
  void rebuildChips();
  QStringList selected_;
  OnChanged onChanged_;
  QWidget *chips_ = nullptr;
};

}  // namespace tarvolo
