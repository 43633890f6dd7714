/*
 * Keeps tutorial completion as boolean flags in the preferences store and mirrors it to the
 * backend. The local flag is written before the upload, so a tutorial stays completed on this
 * device when the backend can't be reached. The merge writes the server's keys into the store
 * first, then uploads what the server lacked.
 */
#include "services/tutorial/tutorial_service.h"

#include "platform/preferences_store.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

#include <stdexcept>

namespace tarvolo {

namespace {
QString tutorialFlagKey(const QString &key) { return QString::fromLatin1(TutorialService::kFlagPrefix) + key; }
}  // namespace

TutorialService::TutorialService() : prefs_(Environment::instance().sharedPrefs()) {}

TutorialService::TutorialService(std::shared_ptr<platform::PreferencesStore> prefs, TutorialProgressRemoteService remote)
    : prefs_(std::move(prefs)), remote_(std::move(remote)) {}

bool TutorialService::isCompleted(const QString &key) const {
  return prefs_->getBool(tutorialFlagKey(key)).value_or(false);
}

void TutorialService::storeFlag(const QString &key) const {
  if (!prefs_->setBool(tutorialFlagKey(key), true))
    throw std::runtime_error("Could not store the completion of tutorial \"" + key.toStdString() + "\"");
}

QCoro::Task<> TutorialService::markCompleted(QString key) const {
  // Copied because the service may be gone while the upload waits; no member is read after that
  // point.
  const TutorialProgressRemoteService remote = remote_;
  storeFlag(key);
  co_await remote.markCompleted(key);
}

// Strips the prefix again: a stored "tutorial_completed_intro" set to true yields "intro", while a
// false or missing value is skipped.
QStringList TutorialService::localCompleted() const {
  const QString prefix = QString::fromLatin1(kFlagPrefix);
  QStringList keys;
  for (const QString &stored : prefs_->keys()) {
    if (!stored.startsWith(prefix)) continue;
    if (!prefs_->getBool(stored).value_or(false)) continue;
    const QString key = stored.mid(prefix.size());
    if (!keys.contains(key)) keys.append(key);
  }
  return keys;
}

QCoro::Task<QStringList> TutorialService::syncWithRemote() const {
  // Copies: callers may drop the service while the merge runs.
  const TutorialService self = *this;
  try {
    const QStringList server = co_await self.remote_.fetchCompleted();
    // A failed write throws here, which skips the upload and ends in the local keys below.
    for (const QString &key : server) self.storeFlag(key);
    // Read after the server's keys are stored. With server [a, b] and local flags b and c, this
    // holds a, b and c, only c is uploaded, and the result is [a, b, c].
    const QStringList local = self.localCompleted();
    QStringList localOnly;
    for (const QString &key : local)
      if (!server.contains(key)) localOnly.append(key);
    if (!localOnly.isEmpty()) co_await self.remote_.markManyCompleted(localOnly);
    QStringList merged = server;
    for (const QString &key : local)
      if (!merged.contains(key)) merged.append(key);
    co_return merged;
  } catch (...) {
    Environment::instance().logger().debug(QStringLiteral("TutorialService.syncWithRemote error: "),
                                           exceptionMessage(std::current_exception()));
  }
  co_return self.localCompleted();
}

}  // namespace tarvolo
