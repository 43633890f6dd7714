#pragma once

#include <QStringList>

namespace tarvolo {

namespace platform {
class PreferencesStore;
}

// The ids of dismissed announcements on this device, in the order of
// dismissal, without repeats; entries are never removed.
class AnnouncementDismissalStore {
 public:
  static inline const QString kKey = QStringLiteral("home_dismissed_announcements");

  AnnouncementDismissalStore();  // the environment's preferences
  explicit AnnouncementDismissalStore(platform::PreferencesStore &prefs);

  QStringList dismissedIds() const;
  void dismiss(const QString &id);

 private:
  platform::PreferencesStore &prefs_;
};

}  // namespace tarvolo
