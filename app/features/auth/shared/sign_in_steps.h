#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace tarvolo {

// What a sign-in step says when its request got no answer (the network is
// down, the connection dropped): the number and the code were not the trouble.
inline constexpr char kSignInNoAnswerText[] = "Could not reach Tarvolo. Check your internet connection and try again.";

// Records a completed sign-in ("Google" or "PhoneNumber"): the event
// "Login Success" goes to the analytics log through the environment (kept
// from the backend there) and once to the backend's activity log, without
// the "platform" property.
void trackLoginSuccess(const QString &loginType);

// Gives the window the material of the sign-in screens once the window is
// ready; completes when it is set.
QCoro::Task<> applyLoginWindowEffect();

// Where a fresh sign-in leads: "/onboarding" while the onboarding is due,
// else "/home".
QString locationAfterSignIn();

}  // namespace tarvolo
