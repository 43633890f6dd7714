#pragma once

#include <QString>

namespace tarvolo {

// The seven explanation texts of the single-option strategies (long, short and
// covered calls and puts), chosen by the position and the side.
struct SingleOptionTexts {
  bool isShort = false;
  bool isPut = false;

  QString tldr() const;
  QString howToSetup() const;
  QString youWinIf() const;
  QString maxWin() const;
  QString youLoseIf() const;
  QString maxLoss() const;
  QString howToProtect() const;
};

}  // namespace tarvolo
