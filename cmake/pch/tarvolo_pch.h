// Precompiled header shared by the targets: a small set of heavy, stable
// includes. Keep it lean: every translation unit loads it, and ccache hashes it.
#pragma once
#ifdef __cplusplus
#include <QObject>
#include <QString>
#include <QStringList>
#include <QList>
#include <QHash>
#include <QMap>
#include <QDateTime>
#include <QTimer>
#include <QPointer>
#include <QWidget>
#include <QPainter>
#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>
#endif
