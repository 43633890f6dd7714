/*
 * Shares text by putting it on the clipboard and reporting "copied".
 */
#include "platform/share_sheet.h"

#include "platform/platform_registry.h"

#include <QClipboard>
#include <QGuiApplication>

#include <stdexcept>

namespace tarvolo::platform {

void ClipboardShareSheet::registerWith(Registrar &registrar) {
  registrar.provide<ShareSheet>(std::make_shared<ClipboardShareSheet>());
}

QCoro::Task<QString> ClipboardShareSheet::share(const QString &text) {
  // Since this is a coroutine, the exception reaches the caller when it awaits the task, not at
  // the call itself.
  if (text.isEmpty()) throw std::invalid_argument("Nothing to share: the text is empty");
  if (QClipboard *clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
  co_return QStringLiteral("copied");
}

}  // namespace tarvolo::platform
