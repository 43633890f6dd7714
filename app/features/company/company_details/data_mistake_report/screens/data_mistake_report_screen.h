#pragma once

#include "widgets/backgrounds/screen_background.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;

namespace tarvolo {

class DataMistakeReportCubit;
class DialogTextButton;

// The full page on which the user describes a wrong figure seen on one tab of
// a company's page and sends it: "Cancel", the title and "Send" on top, the
// explanation with "Viewing: <ticker> - <tab> tab", and the text area below.
// It lies over the whole window like a page pushed on top and deletes itself
// when it closes. "Send" is enabled only for a draft whose trimmed text is not
// empty; a sent report shows the thanks on the page below and closes.
class DataMistakeReportScreen : public ScreenBackground {
  Q_OBJECT
 public:
  // Closed with true after a report was sent, false otherwise.
  using OnClosed = std::function<void(bool sent)>;

  DataMistakeReportScreen(QString ticker, QString tabName, QWidget *parent = nullptr);
  ~DataMistakeReportScreen() override;

  // Opens the page over the window of `context`; the thanks for a sent
  // report show on `context`.
  static DataMistakeReportScreen *open(QWidget *context, const QString &ticker, const QString &tabName);

  void setOnClosed(OnClosed onClosed) { onClosed_ = std::move(onClosed); }
  // Where the thanks for a sent report show (the page below); none: nowhere.
  void setNoticePage(QWidget *page) { noticePage_ = page; }

  DataMistakeReportCubit &cubit() const { return *cubit_; }
  QPlainTextEdit *editor() const { return editor_; }
  QAbstractButton *sendButton() const;
  QAbstractButton *cancelButton() const;
  QString viewingText() const;

  static QString successMessage();

  // Closes the page; `sent` tells the owner a report went out.
  void closeScreen(bool sent);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void build();
  void render();
  void followParent();

  std::unique_ptr<DataMistakeReportCubit> cubit_;
  QPointer<QWidget> noticePage_;
  OnClosed onClosed_;
  DialogTextButton *cancel_ = nullptr;
  DialogTextButton *send_ = nullptr;
  QLabel *viewing_ = nullptr;
  QPlainTextEdit *editor_ = nullptr;
  bool closing_ = false;
};

}  // namespace tarvolo
