#pragma once

#include <nlohmann/json.hpp>

#include <QString>

namespace tarvolo {

// Records and envelopes use an insertion-ordered JSON whose integers and reals
// are distinct kinds. Qt's JSON is used only at Qt API edges.
using Json = nlohmann::ordered_json;

inline QString toQString(const std::string &s) { return QString::fromStdString(s); }
inline std::string toStd(const QString &s) { return s.toStdString(); }

}  // namespace tarvolo
