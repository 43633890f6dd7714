#pragma once

#include "services/tutorial/tutorial_progress_remote_service.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

namespace tarvolo {

namespace platform {
class PreferencesStore;
}

// Completion of the tutorials and hints, per tutorial key: a flag in the
// preferences store ("tutorial_completed_" + key) and the backend's record,
// merged after sign-in and at every start of the main container. Completion
// never goes back. The service holds nothing else, so any number of them agree.
class TutorialService {
 public:
  static constexpr const char kFlagPrefix[] = "tutorial_completed_";

  // Over the environment's preferences store and the shared ApiClient.
  TutorialService();
  TutorialService(std::shared_ptr<platform::PreferencesStore> prefs, TutorialProgressRemoteService remote);

  bool isCompleted(const QString &key) const;
  // Stores the local flag (a failed write fails the call), then tells the
  // backend; a backend failure is only logged, the next merge uploads it.
  QCoro::Task<> markCompleted(QString key) const;
  // The keys flagged completed in the preferences store.
  QStringList localCompleted() const;
  // Merges local and server progress: the server's keys are flagged locally,
  // the local-only keys uploaded. Yields every key completed anywhere (the
  // server's first); on a failure, the local keys. Never fails.
  QCoro::Task<QStringList> syncWithRemote() const;

 private:
  void storeFlag(const QString &key) const;

  // Shared: a merge still waiting on the backend keeps the store it started
  // with, whatever the environment holds by then.
  std::shared_ptr<platform::PreferencesStore> prefs_;
  TutorialProgressRemoteService remote_;
};

}  // namespace tarvolo
