#pragma once

namespace tarvolo {

namespace platform {
struct NotificationResponse;
struct PushMessage;
}  // namespace platform

// A local notification (its body or one of its actions) was tapped: hands
// its payload to the push deep-link handling, which opens the company of a
// valid ticker or keeps it until the user is signed in. Returns at once.
void notificationTapBackground(const platform::NotificationResponse &response);

// A push message arrived while the app was in the background: shown as a
// local notification one second later. Returns at once.
void firebaseMessagingBackgroundHandler(const platform::PushMessage &message);

}  // namespace tarvolo
