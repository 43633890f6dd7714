#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;

namespace tarvolo {

// Signs a fresh demo phone number ("<phonePrefix>NN") in with `code` against
// the backend the environment points at, providing in-memory preferences and
// secure storage first when nothing else did. Tells its progress through
// `tell` ("Signing in ...", "Sign-in failed", "Signed in as ..."); true once
// the session token is stored.
using GalleryStatus = std::function<void(const QString &)>;
QCoro::Task<bool> signInGalleryDemo(GalleryStatus tell, QString phonePrefix, QString code);

// Tells a status into `label` while it lives.
GalleryStatus labelStatus(QPointer<QLabel> label);

}  // namespace tarvolo
