#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

class QLabel;

namespace tarvolo {

// Signs a fresh demo phone number ("<phonePrefix>NN") in with `code` against
// the backend the environment points at, providing in-memory preferences and
// secure storage first when nothing else did. Tells its progress in `status`
// ("Signing in ...", "Sign-in failed") while the label lives; true once the
// session token is stored.
QCoro::Task<bool> signInGalleryDemo(QPointer<QLabel> status, QString phonePrefix, QString code);

}  // namespace tarvolo
