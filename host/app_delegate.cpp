/*
 * Passes the delegate's answer about the last window to Qt when the delegate is built.
 */
#include "app_delegate.h"

#include <QGuiApplication>

namespace tarvolo {

AppDelegate::AppDelegate(QObject *parent) : QObject(parent) {
  QGuiApplication::setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
}

}  // namespace tarvolo
