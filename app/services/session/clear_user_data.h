#pragma once

#include <QCoro/QCoroTask>

namespace tarvolo {

// Wipes the stored session (SessionStore::end): the realtime token cache, then one after the other
// the stored-user keys "user", "user_id_nodejs", "user_login_nodejs",
// "user_name_nodejs", "unique_username_nodejs", the session token entry and
// "last_login_method". The first failure stops the sequence (later entries
// stay) and is logged as "Failed to clear user data: " + the error; the call
// itself never fails.
QCoro::Task<> clearUserData();

}  // namespace tarvolo
