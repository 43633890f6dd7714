#pragma once

#include <QAbstractButton>
#include "widgets/favorites/ticker_favorite_cubit.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>

namespace tarvolo {

class UserService;

// A star that shows whether a ticker is in the signed-in user's watchlist
// and adds it there or removes it. It reads the membership from the user's
// profile when created and when the ticker changes (not for a change of
// letter case alone); only the latest read counts. Disabled while it reads
// or changes the watchlist; a failed change keeps the previous look.
class TickerFavoriteIconButton : public QAbstractButton {
  Q_OBJECT
 public:
  static inline const QString kAddTooltip = QStringLiteral("Add to favorites");
  static inline const QString kRemoveTooltip = QStringLiteral("Remove from favorites");
  static constexpr double kBox = 34;
  static constexpr double kStar = 24;
  static constexpr double kSpinner = 18;

  // No service: the process-wide one.
  explicit TickerFavoriteIconButton(QString ticker, UserService *users = nullptr, QWidget *parent = nullptr);
  ~TickerFavoriteIconButton() override;

  void setTicker(QString ticker);
  QString ticker() const { return ticker_; }
  bool isFavorite() const { return cubit_->state().favorite; }
  bool isLoading() const { return cubit_->state().loading; }
  bool isToggling() const { return cubit_->state().toggling; }

  // The ticker trimmed and upper-cased, the form watchlist entries are compared in.
  static QString normalized(const QString &ticker);

  QSize sizeHint() const override;

 Q_SIGNALS:
  void favoriteStateChanged();

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void refreshLook();

  TickerFavoriteCubit *cubit_;  // a child: closed and gone with the button
  QString ticker_;
  int spin_ = 0;  // the spinner's turn while toggling
};

}  // namespace tarvolo
