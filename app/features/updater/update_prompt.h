#pragma once

#include "features/updater/update_prompt_style.h"
#include "features/updater/update_downloader.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QVariantAnimation;

namespace tarvolo {

// What the update prompt is given.
struct UpdatePromptInputs {
  QString currentVersion;                                 // the running version
  std::function<std::optional<QString>()> latestVersion;  // the offered one; nothing: no answer yet
  std::function<QString()> installerUrl;                  // this platform's installer; empty: none
  std::function<QString()> browserUrl;  // where "Update Now" leads when there is no installer; empty: none
  QString appName;
  QString installerFileName;       // empty: the last segment of the installer's address
  bool openWhenDownloaded = true;  // offer to open the installer as soon as it is downloaded
  bool quitAfterOpening = true;    // quit once the installer has been handed to the system
};

enum class UpdatePromptStatus { checking, upToDate, available, downloading, readyToInstall, error };

// The round button of the update prompt: an icon (or a spinner) and a label.
class UpdatePromptButton : public QAbstractButton {
  Q_OBJECT
 public:
  enum class Icon { none, update, spinner, check, warning };

  explicit UpdatePromptButton(const style::UpdatePrompt &st, QWidget *parent = nullptr);
  ~UpdatePromptButton() override;

  void setIconKind(Icon icon);
  Icon iconKind() const { return icon_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  style::UpdatePrompt st_;
  Icon icon_ = Icon::none;
  QVariantAnimation *spin_ = nullptr;
};

// Offers a newer version of the app. It compares the offered version with the
// running one by Semantic Versioning and, when the offer is newer, shows its
// button: "Update available" opens a dialog whose "Update Now" downloads the
// installer over HTTPS into a private folder (or, where there is no installer
// for this platform, opens the download page in the browser). The downloaded
// file is never run: it is handed to the system only after the user confirms,
// and only while it still holds what was downloaded. Shows nothing while
// checking and when the app is up to date (the widget is then hidden).
class UpdatePrompt : public QWidget {
  Q_OBJECT
 public:
  using Quit = std::function<void(int exitCode)>;

  explicit UpdatePrompt(UpdatePromptInputs inputs, QWidget *parent = nullptr);
  UpdatePrompt(const style::UpdatePrompt &st, UpdatePromptInputs inputs, QWidget *parent = nullptr);
  ~UpdatePrompt() override;

  UpdatePromptStatus status() const { return status_; }
  QString offeredVersion() const { return offered_; }
  UpdatePromptButton *button() const { return button_; }
  // The downloaded installer, once there is one.
  const std::optional<DownloadedInstaller> &installer() const { return installer_; }

  // Asks for the offered version again and compares it.
  void check();

  // Tests and the gallery: another downloader (TLS settings) and quit action.
  void setDownloader(std::unique_ptr<UpdateDownloader> downloader);
  void setQuit(Quit quit) { quit_ = std::move(quit); }
  // The gallery: shows the button of `status` without doing anything.
  void previewStatus(UpdatePromptStatus status) { setStatus(status); }

  static constexpr const char *kButtonName = "update-prompt-button";
  static constexpr const char *kUpdateDialogName = "update-dialog";
  static constexpr const char *kInstallDialogName = "update-install-dialog";

 Q_SIGNALS:
  void statusChanged(UpdatePromptStatus status);

 private:
  void setStatus(UpdatePromptStatus status);
  void onPressed();
  void showUpdateDialog();
  void askToOpenInstaller();
  QCoro::Task<> startUpdate();
  void openInstaller();
  void fail(const QString &why);
  QDialog *makeDialog(const char *name, const QString &title, bool updateIcon, const QStringList &lines,
                      const QString &rejectLabel, const QString &acceptLabel);

  style::UpdatePrompt st_;
  UpdatePromptInputs inputs_;
  UpdatePromptButton *button_ = nullptr;
  UpdatePromptStatus status_ = UpdatePromptStatus::checking;
  QString offered_;
  bool checkFailed_ = false;
  std::unique_ptr<UpdateDownloader> downloader_;
  std::optional<DownloadedInstaller> installer_;
  QPointer<QDialog> dialog_;
  Quit quit_;
};

}  // namespace tarvolo
