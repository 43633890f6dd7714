/*
 * Builds one list of insider trades and one of congressional trades for the whole market and
 * serves them from a cache. publicTrades looks the lists up by seed and UTC day and calls build on
 * a miss. build draws the insider list first and the congressional list after it from the same
 * engine, so a draw added or dropped in the first loop changes every row that follows. Both lists
 * come out ordered by filing date, newest first, because the row index sets that date and no sort
 * is run.
 */
#include "generators/public_trades_generator.h"

#include "generators/generator_random.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace tarvolo::demo {

// Named, not anonymous: the demo backend builds in unity batches.
namespace public_trades_detail {

using gen::chance;
using gen::uniform;
using gen::uniformInt;

constexpr int kInsiderTrades = 3000;
constexpr int kCongressTrades = 2000;
constexpr int kInsiders = 260;
constexpr int kMembers = 120;
constexpr int kAfterNow = 4;  // trades dated after now, of each kind

const char *const kFirst[] = {"Avery", "Blake", "Casey", "Dana", "Emerson", "Finley", "Gray", "Harper", "Indra", "Jules",
                              "Kendall", "Logan", "Marlow", "Noa", "Oakley", "Parker", "Quinn", "Reese", "Sawyer", "Tatum"};
const char *const kLast[] = {"Abernathy", "Bellamy", "Calder", "Delacroix", "Ellison", "Fairbanks", "Galloway", "Hollis",
                             "Iverson", "Jessup", "Kingsley", "Lockwood", "Merriweather", "Northcott", "Okonkwo"};
const char *const kTitles[] = {"Chief Executive Officer", "Chief Financial Officer", "Director", "General Counsel",
                               "10% Owner", "Chief Operating Officer", "EVP, Sales"};
const char *const kStates[] = {"TX", "CA", "NY", "FL", "OH", "GA", "PA", "IL", "WA", "AZ", "MI", "NC"};
const char *const kRanges[] = {"$1,001 - $15,000", "$15,001 - $50,000", "$50,001 - $100,000", "$100,001 - $250,000",
                               "$250,001 - $500,000", "$500,001 - $1,000,000"};
// Parallel to kRanges: one index selects the text, the low and the high, so the three arrays must
// keep the same length and order.
const double kRangeLows[] = {1001, 15001, 50001, 100001, 250001, 500001};
const double kRangeHighs[] = {15000, 50000, 100000, 250000, 500000, 1000000};

template <class T, std::size_t N>
const T &pick(std::mt19937 &random, const T (&items)[N]) {
  return items[std::size_t(uniformInt(random, 0, int(N) - 1))];
}

// The first name changes with every n and the last name with every 20th, so names repeat after 20
// * 15 = 300. For n = 23 this takes kFirst[3] and kLast[1]. n must not be negative.
QString personName(int n) {
  constexpr int firsts = int(std::size(kFirst)), lasts = int(std::size(kLast));
  return QString::fromLatin1(kFirst[n % firsts]) + QLatin1Char(' ') + QString::fromLatin1(kLast[(n / firsts) % lasts]);
}

struct Member {
  QString first, last, state;
  CongressionalChamber chamber;
  PoliticalParty party;
};

PublicTrades build(std::uint64_t seed, const std::vector<Company> &companies, const DateTime &now) {
  PublicTrades out;
  // Without a company there is no ticker to draw, and company() would ask for an index between 0
  // and -1.
  if (companies.empty()) return out;
  std::mt19937 random = gen::seededRandom(seed, 0x50554254u);
  const auto company = [&]() -> const Company & { return companies[std::size_t(uniformInt(random, 0, int(companies.size()) - 1))]; };

  std::vector<QString> insiders;
  // 7 shares no factor with the 300 possible names, so the 260 insiders all get different ones.
  for (int i = 0; i < kInsiders; ++i) insiders.push_back(personName(i * 7 + 3));
  // Appended behind the kInsiders ordinary names, so the draw over 0 to kInsiders - 1 can't reach
  // them. The loop takes them from the end of the vector instead, each in one row out of 40, which
  // is 75 of the 3000.
  insiders.push_back(QStringLiteral("AT&T"));
  insiders.push_back(QStringLiteral("Smith + Co"));
  for (int i = 0; i < kInsiderTrades; ++i) {
    InsiderTrading t;
    t.id = gen::indexedId("pti", seed, i);
    const Company &c = company();
    t.ticker = c.ticker;
    t.companyId = c.ticker;
    // The two escaped names trade often enough to turn up in the first pages.
    t.insiderName = i % 40 == 0 ? insiders[insiders.size() - 2] : i % 40 == 20 ? insiders.back()
                                                                               : insiders[std::size_t(uniformInt(random, 0, kInsiders - 1))];
    t.insiderTitle = QString::fromLatin1(pick(random, kTitles));
    // Ten equal outcomes set the mix: 0-2 purchase, 3-6 sale, 7 grant, 8 exercise, 9 other.
    const int code = uniformInt(random, 0, 9);
    t.transactionCode = code < 3 ? TransactionCode::purchase : code < 7 ? TransactionCode::sale
                        : code < 8 ? TransactionCode::grant : code < 9 ? TransactionCode::exercise : TransactionCode::other;
    // Integer division spreads the rows evenly over a year: row 0 gives 0, row 2999 gives 364,
    // with about eight rows to a day. It doesn't fall as i grows, which keeps the reported dates
    // newest first.
    const int daysAgo = i * 365 / kInsiderTrades;
    t.transactionDate = gen::utcMidnightBefore(now, daysAgo + uniformInt(random, 1, 3));
    t.reportedDate = gen::utcMidnightBefore(now, daysAgo);
    // A negative day count moves forward, so the first rows get a trade date two to nine days
    // ahead while their reported date stays today.
    if (i < kAfterNow) t.transactionDate = gen::utcMidnightBefore(now, -uniformInt(random, 2, 9));
    t.shares = uniformInt(random, 50, 250000) * (t.transactionCode == TransactionCode::sale ? -1 : 1);
    // value_or evaluates its argument first, so the fallback price is drawn even when the company
    // has a price and the later draws don't shift.
    const double price = gen::cents(c.currentPrice.value_or(uniform(random, 10, 400)) * uniform(random, 0.9, 1.1));
    t.pricePerShare = price;
    // Shares are negative for a sale, so the value uses their absolute amount. A grant keeps its
    // price per share but gets no value.
    if (t.transactionCode != TransactionCode::grant) t.value = gen::cents(price * std::abs(double(t.shares)));
    out.insiders.push_back(std::move(t));
  }

  std::vector<Member> members;
  for (int i = 0; i < kMembers; ++i) {
    Member m;
    m.first = QString::fromLatin1(kFirst[(i * 3 + 1) % std::size(kFirst)]);
    // The last names cycle through only three entries here, because 5 divides 15. The number added
    // from the 16th member on (1 for i = 15 to 29) keeps full names distinct.
    m.last = QString::fromLatin1(kLast[(i * 5 + 2) % std::size(kLast)]) + (i >= int(std::size(kLast)) ? QString::number(i / int(std::size(kLast))) : QString());
    m.state = QString::fromLatin1(kStates[std::size_t(i) % std::size(kStates)]);
    m.chamber = i % 3 == 0 ? CongressionalChamber::senate : CongressionalChamber::house;
    // The independent test comes first, so i = 13 is independent although it is odd.
    m.party = i % 7 == 6 ? PoliticalParty::independent : i % 2 ? PoliticalParty::republican : PoliticalParty::democrat;
    members.push_back(m);
  }
  for (int i = 0; i < kCongressTrades; ++i) {
    const Member &m = members[std::size_t(uniformInt(random, 0, kMembers - 1))];
    CongressionalTrading t;
    t.id = gen::indexedId("ptc", seed, i);
    const Company &c = company();
    t.ticker = c.ticker;
    t.companyId = c.ticker;
    t.firstName = m.first;
    t.lastName = m.last;
    t.chamber = m.chamber;
    t.party = m.party;
    t.state = m.state;
    const int kind = uniformInt(random, 0, 9);
    t.transactionType = kind < 4 ? CongressionalTransactionType::purchase : kind < 5 ? CongressionalTransactionType::purchasePartial
                        : kind < 8 ? CongressionalTransactionType::sale : kind < 9 ? CongressionalTransactionType::salePartial
                                                                                   : CongressionalTransactionType::exchange;
    const int range = uniformInt(random, 0, int(std::size(kRanges)) - 1);
    t.amountRange = QString::fromLatin1(kRanges[range]);
    t.amountMin = kRangeLows[range];
    t.amountMax = kRangeHighs[range];
    // About one trade in five states an exact amount, drawn inside its own range. The others leave
    // it unset and carry only the bounds.
    if (chance(random, 0.2)) t.amount = gen::cents(uniform(random, kRangeLows[range], kRangeHighs[range]));
    const int daysAgo = i * 365 / kCongressTrades;
    t.disclosureDate = gen::utcMidnightBefore(now, daysAgo);
    t.transactionDate = gen::utcMidnightBefore(now, daysAgo + uniformInt(random, 5, 40));
    if (i < kAfterNow) t.transactionDate = gen::utcMidnightBefore(now, -uniformInt(random, 2, 9));
    out.congress.push_back(std::move(t));
  }
  return out;
}

}  // namespace public_trades_detail

const PublicTrades &publicTrades(std::uint64_t seed, const std::vector<Company> &companies, const DateTime &now) {
  // Built once per seed and day; the routes answer from it.
  static std::mutex lock;
  static std::map<std::pair<std::uint64_t, QString>, PublicTrades> built;
  // Held through the build as well, so two first requests for the same day don't both build. The
  // reference returned stays valid after the lock is released, because a std::map doesn't move its
  // entries and nothing here erases one.
  const std::lock_guard<std::mutex> guard(lock);
  const auto key = std::make_pair(seed, gen::utcMidnightBefore(now, 0).toIso8601String());
  auto it = built.find(key);
  if (it == built.end()) it = built.emplace(key, public_trades_detail::build(seed, companies, now)).first;
  return it->second;
}

}  // namespace tarvolo::demo
