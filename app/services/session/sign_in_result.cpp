/*
 * Gives login methods their stored names; a blank token counts as none, others are returned
 * untrimmed.
 */
#include "services/session/sign_in_result.h"

namespace tarvolo {

QString loginMethodName(LoginMethod method) {
  return method == LoginMethod::google ? QStringLiteral("google") : QStringLiteral("phone");
}

std::optional<QString> SignInResult::sessionToken() const {
  if (!token || token->trimmed().isEmpty()) return std::nullopt;
  return token;
}

}  // namespace tarvolo
