/*
 * Turns an actor's profile, holdings and page mode into the texts and pill colours that the page
 * shows. The functions keep no state and depend only on their arguments. Missing optional fields
 * either drop out or get a fallback text, and all dollar amounts pass through actorNetValueText()
 * so that they look alike.
 */
#include "features/trades/actor_profile/widgets/actor_profile_texts.h"

#include "utils/finance/currency_format.h"

namespace tarvolo {

QString actorAvatarLetter(const QString &displayName) {
  return displayName.isEmpty() ? QStringLiteral("U") : displayName.left(1).toUpper();
}

QString actorHeaderSubtitle(const TradeActorProfile &profile) {
  QStringList parts;
  parts << (profile.chamber ? congressionalChamberName(*profile.chamber) : QStringLiteral("Congress"));
  if (profile.party) parts << politicalPartyName(*profile.party);
  if (profile.state) parts << *profile.state;
  return parts.join(QStringLiteral(" \u00B7 "));
}

// An insider gets exactly one pill and returns early, so chamber, party and state are not looked
// at. A title made only of blanks counts as missing.
std::vector<RolePill> actorRolePills(const TradeActorProfile &profile, TradeActorType type) {
  std::vector<RolePill> pills;
  if (type == TradeActorType::insider) {
    const QString title = profile.title ? profile.title->trimmed() : QString();
    pills.push_back({title.isEmpty() ? QStringLiteral("Corporate Insider") : title, RolePillColor::secondary});
    return pills;
  }
  if (profile.chamber) pills.push_back({congressionalChamberName(*profile.chamber).toUpper(), RolePillColor::primary});
  if (profile.party) {
    const QString name = politicalPartyName(*profile.party);
    const QString lower = name.toLower();
    // Searches for a part of the lower-cased name, so both "Democrat" and "Democratic Party" get
    // the democrat colour; a party matching neither word gets the neutral one.
    const RolePillColor color = lower.contains(QStringLiteral("democrat"))     ? RolePillColor::democrat
                                : lower.contains(QStringLiteral("republican")) ? RolePillColor::republican
                                                                               : RolePillColor::onSurface;
    pills.push_back({name, color});
  }
  // Unlike in the subtitle, an empty state is left out here, as it would make a blank pill.
  if (profile.state && !profile.state->isEmpty()) pills.push_back({profile.state->toUpper(), RolePillColor::secondary});
  return pills;
}

QString actorNetValueText(double netValue) { return currencyNumberFormat(QStringLiteral("USD"), true).format(netValue); }

// The tests ask whether a field is present, not whether it is non-zero: a net value of 0 is shown
// as an amount and does not fall through to the value or the shares.
QString actorHoldingAmountText(const TradeActorHoldingEstimate &holding) {
  if (holding.netValue) return actorNetValueText(*holding.netValue);
  if (holding.value) return actorNetValueText(holding.value->toDouble());
  if (holding.shares) return QString::fromStdString(holding.shares->toString());
  return QStringLiteral("-");
}

// The limit itself belongs to the row: 360 gives one row, 359.5 a stack.
bool actorSummaryInOneRow(double cardWidth) { return cardWidth >= 360; }

QString actorHoldingsTitle(TradeActorType type) {
  return type == TradeActorType::congress ? QStringLiteral("Net Traded Value by Ticker (Approx)") : QStringLiteral("Holdings (Approx)");
}

QString actorTradesTitle(TradeActorProfileViewMode mode) {
  return mode == TradeActorProfileViewMode::profile ? QStringLiteral("Recent Trades") : QStringLiteral("All Trades");
}

}  // namespace tarvolo
