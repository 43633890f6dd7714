#pragma once

#include "style/palette.h"

// The fixed colours of the ETF explorer and details: meanings shared with the
// portfolio (accent, gain, loss, ETF blue, exposure violet, fair-value slate)
// and the issuer gradients of the result cards' avatars.
namespace tarvolo::style::palette {

inline constexpr Argb kEtfAccent = kLime;       // selection, primary buttons, rising series
inline constexpr Argb kEtfOnAccent = kInk;      // text on the accent
inline constexpr Argb kEtfGain = kReady;        // a gain, undervalued
inline constexpr Argb kEtfLoss = kCoral;        // a loss, falling, overvalued
inline constexpr Argb kEtfBlue{0xFF58B8FF};     // ETF and informational pills
inline constexpr Argb kEtfViolet = kOrchid;     // exposure and weight bars, overlap
inline constexpr Argb kEtfSlate = kFairValue;   // currency and fair value
inline constexpr Argb kEtfAmber{0xFFFFC468};    // other assets

// Status badges of a result card.
inline constexpr Argb kEtfLowFee = kEtfAccent;          // "Low fee", "Low overlap"
inline constexpr Argb kEtfHighOverlap = kEtfViolet;     // "High overlap"
inline constexpr Argb kEtfSyncing = kEtfSlate.withAlpha(0.22);  // "Syncing", "Partial data"

// Issuer gradients (start, end) of the avatar.
struct IssuerGradient {
  Argb start;
  Argb end;
};
inline constexpr Argb kIssuerNavy{0xFF263B5E};  // Global X's end, the default start
inline constexpr IssuerGradient kIssuerVanguard{Argb(0xFF8F1D21), Argb(0xFFC33A32)};
inline constexpr IssuerGradient kIssuerIShares{Argb(0xFF111111), Argb(0xFF8E5A1F)};
inline constexpr IssuerGradient kIssuerSpdr{Argb(0xFF0B2D5C), Argb(0xFF2F6FCF)};
inline constexpr IssuerGradient kIssuerInvesco{Argb(0xFF0D235C), Argb(0xFF235AA6)};
inline constexpr IssuerGradient kIssuerSchwab{Argb(0xFF0067B1), Argb(0xFF00A0DF)};
inline constexpr IssuerGradient kIssuerWisdomTree{Argb(0xFF256B35), Argb(0xFF74A843)};
inline constexpr IssuerGradient kIssuerVanEck{Argb(0xFF003A70), Argb(0xFF8B6B2E)};
inline constexpr IssuerGradient kIssuerFirstTrust{Argb(0xFF0C2A55), Argb(0xFF00639B)};
inline constexpr IssuerGradient kIssuerGlobalX{Argb(0xFFFF6A13), kIssuerNavy};
inline constexpr IssuerGradient kIssuerXtrackers{Argb(0xFF004C97), Argb(0xFF2AA7DF)};
inline constexpr IssuerGradient kIssuerAmundi{Argb(0xFF004D95), Argb(0xFF00A1DE)};
inline constexpr IssuerGradient kIssuerPimco{Argb(0xFF003B73), Argb(0xFF6D87A8)};
inline constexpr IssuerGradient kIssuerFranklin{Argb(0xFF0D4886), Argb(0xFF4F86C7)};
inline constexpr IssuerGradient kIssuerOther{kIssuerNavy, Argb(0xFF5C8EDC)};

}  // namespace tarvolo::style::palette
