#pragma once

#include <QString>

#include <optional>

namespace tarvolo {

// An amount of a company (a price, a target, a sum of its statements) in
// the compact short form, in the company's own currency: "$314",
// "CHF 1.2K", "€-1.2M". A London listing quoted in pence reads in pence
// ("878.41p"), in pounds from the first step ("£13.20B"). "N/A" for a value
// that is no figure.
QString compactAmountIn(double value, const std::optional<QString> &currency);

}  // namespace tarvolo
