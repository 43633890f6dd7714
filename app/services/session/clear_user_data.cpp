/*
 * Passes the wipe on to the shared SessionStore and awaits it.
 */
#include "services/session/clear_user_data.h"

#include "services/session/session_store.h"

namespace tarvolo {

QCoro::Task<> clearUserData() { co_await SessionStore::instance().end(); }

}  // namespace tarvolo
