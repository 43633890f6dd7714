// Precompiled header of the test programs, on top of tarvolo_pch.h: the
// third-party headers most test files read (GoogleTest, Qt's test library,
// the widgets the screen tests look into, the HTTP server the demo backend
// is built on). Project headers stay out, so that a test file still has to
// include what it uses. Without it, parsing these took a fifth to a quarter
// of each test file's compile in the sanitizer build (docs/ARCHITECTURE.md,
// "Build time").
#pragma once
#ifdef __cplusplus
#include "tarvolo_pch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <unordered_map>
#endif
