#pragma once

#include <QWidget>

namespace tarvolo {

class UpdatePrompt;
class UpdaterWidgetCubit;

// The sidebar's update prompt. Creates its own holder, which loads the
// backend's version record once; when the record is loaded and not empty it
// shows the update prompt for it (the offered "appVersion" against the
// running version, the installer of this platform: "mac" on macOS, "linux"
// elsewhere; without one, "Update Now" opens "downloadPage", or else the
// "mac" address, in the browser). In every other case, and while the prompt
// shows nothing, the widget is hidden and takes no space.
class UpdaterWidget : public QWidget {
  Q_OBJECT
 public:
  explicit UpdaterWidget(QWidget *parent = nullptr);
  ~UpdaterWidget() override;

  UpdaterWidgetCubit *cubit() const { return cubit_; }
  // The prompt, once the record has loaded (none before, none for an empty record).
  UpdatePrompt *prompt() const { return prompt_; }

  // The version record key of this platform's installer.
  static const char *installerKey();

 private:
  void render();
  void followPrompt();

  UpdaterWidgetCubit *cubit_ = nullptr;
  UpdatePrompt *prompt_ = nullptr;
};

}  // namespace tarvolo
