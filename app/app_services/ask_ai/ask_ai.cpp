/*
 * Records the tap on every call, then opens the chat only if a question was given, even an empty
 * one.
 */
#include "app_services/ask_ai/ask_ai.h"

#include "environment/environment.h"
#include "navigation/navigation.h"
#include "utils/async/async.h"

#include <QVariantMap>

namespace tarvolo {

void askAi(const QString &title, const std::optional<QString> &question) {
  Environment::instance().trackEvent(QStringLiteral("Ask AI Tapped"),
                                     Json{{"headerTitle", title.toStdString()}, {"matomoName", title.toStdString()}});
  if (!question) return;
  const QVariantMap extra{{QStringLiteral("firstQuestion"), *question}};
  // Captured by value, because askAi returns without waiting for the push to finish.
  fireAndForget([extra]() -> QCoro::Task<> { co_await Navigation::current().push(QStringLiteral("/chat"), extra); });
}

}  // namespace tarvolo
