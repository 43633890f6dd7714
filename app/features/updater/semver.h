#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tarvolo {

// A version in Semantic Versioning 2.0.0 form: MAJOR.MINOR.PATCH with an
// optional pre-release ("-beta.2") and build part ("+5"). Parsing is strict:
// three numbers without leading zeros, identifiers of [0-9A-Za-z-], no empty
// identifier, numeric pre-release identifiers without leading zeros.
struct SemVer {
  quint64 major = 0;
  quint64 minor = 0;
  quint64 patch = 0;
  QStringList preRelease;  // dot-separated identifiers; empty for a release
  QStringList build;       // ignored by precedence

  static std::optional<SemVer> parse(QStringView text);

  // Precedence: negative when `a` comes before `b`, 0 when they are equal in
  // precedence (build parts are ignored), positive when `a` comes after.
  static int compare(const SemVer &a, const SemVer &b);

  QString toString() const;

  friend bool operator==(const SemVer &, const SemVer &) = default;
};

}  // namespace tarvolo
