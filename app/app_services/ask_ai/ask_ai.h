#pragma once

#include <QString>

#include <optional>

namespace tarvolo {

// The Ask-AI hand-off of a section header: tracks "Ask AI Tapped" with the
// title and, when there is a question, opens the chat with it as the first
// question.
void askAi(const QString &title, const std::optional<QString> &question);

}  // namespace tarvolo
