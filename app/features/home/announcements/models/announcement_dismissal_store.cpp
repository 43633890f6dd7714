/*
 * Keeps the dismissed ids as one string list under kKey in the preferences, read anew on each
 * call. A new id is appended by writing the whole list back; the PreferencesStore must outlive the
 * object, which holds only a reference.
 */
#include "features/home/announcements/models/announcement_dismissal_store.h"

#include "environment/environment.h"
#include "platform/preferences_store.h"

namespace tarvolo {

AnnouncementDismissalStore::AnnouncementDismissalStore() : AnnouncementDismissalStore(Environment::instance().prefs()) {}
AnnouncementDismissalStore::AnnouncementDismissalStore(platform::PreferencesStore &prefs) : prefs_(prefs) {}

QStringList AnnouncementDismissalStore::dismissedIds() const { return prefs_.getStringList(kKey).value_or(QStringList()); }

void AnnouncementDismissalStore::dismiss(const QString &id) {
  QStringList ids = dismissedIds();
  if (ids.contains(id)) return;
  ids.append(id);
  prefs_.setStringList(kKey, ids);
}

}  // namespace tarvolo
