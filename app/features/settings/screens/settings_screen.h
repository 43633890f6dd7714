#pragma once

#include "features/settings/blocs/settings_host.h"
#include "widgets/backgrounds/screen_background.h"

#include <QList>
#include <QPointer>

#include <memory>

class QLabel;
class QScrollArea;
class QDialog;
class QVBoxLayout;

namespace tarvolo {

struct SettingsMenuItem;

class MyUserCubit;
class SettingsCubit;
class SettingsCell;

// The signed-in user's account page: the avatar block and the rows (the
// watched companies and chosen strategies with their counts, the filter
// options, the privacy policy, sign-out and account deletion). It answers its
// holder's questions: the second deletion question and the way to the sign-in.
class SettingsScreen : public ScreenBackground, private SettingsHost {
  Q_OBJECT
 public:
  SettingsScreen(MyUserCubit &myUser, QWidget *parent = nullptr);
  SettingsScreen(MyUserCubit &myUser, std::unique_ptr<SettingsCubit> cubit, QWidget *parent = nullptr);
  ~SettingsScreen() override;

  SettingsCubit &cubit() const { return *cubit_; }
  QList<SettingsCell *> cells() const;
  // The row handler: acts on the row of that title while the rows are shown.
  void onSettingTap(const QString &title);

 private:
  void render();
  bool updateRowsInPlace(const QList<SettingsMenuItem> &items);
  void showFirstDeletionDialog();
  QCoro::Task<bool> confirmAccountDeletion() override;
  void showSignIn() override;
  void reloadAfter(const QString &location, const QVariantMap &extra);

  std::unique_ptr<SettingsCubit> cubit_;
  QScrollArea *scroll_ = nullptr;
  QWidget *body_ = nullptr;
  QVBoxLayout *bodyLayout_ = nullptr;
  QPointer<QDialog> firstDialog_;
};

}  // namespace tarvolo
