/*
 * Invents companies, prices, statements and fund data that are the same whenever the same seed and
 * arguments are given. Each method starts its own random engine from the seed, a hash of the
 * ticker and a stream number, so methods can be called in any order without disturbing each other.
 * The company record is the root: its price, market cap and sector feed the price walk and the
 * income statements, and cash flows, estimates and dividend insights build on those statements.
 * Within a stream the order and number of draws is part of the result, so a draw added in the
 * middle changes all that follow it. The walk of the last year also depends on today's date.
 */
#include "market_generators.h"
#include "etf_generators.h"
#include "known_companies.h"
#include "statement_details.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <mutex>

namespace tarvolo::demo {

namespace {

// Uniform in [0, 1) from the generator's raw output (the same on every library).
double unit(std::mt19937 &rng) { return static_cast<double>(rng()) / 4294967296.0; }
// Includes `lo` and stays below `hi` apart from rounding. It uses exactly one engine value, which
// keeps the position of later draws predictable.
double between(std::mt19937 &rng, double lo, double hi) { return lo + (hi - lo) * unit(rng); }
// Gives 0 to n - 1 from one engine value, and `n` must be above zero. The plain remainder is used
// because standard distributions may give different numbers on different libraries.
int pick(std::mt19937 &rng, int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); }
double round2(double v) { return std::round(v * 100) / 100; }

// Each sector with an industry of it.
const char *const kSectors[] = {"Technology", "Healthcare", "Financial Services", "Energy", "Industrials",
                                "Consumer Cyclical", "Utilities", "Communication Services"};
// The sector, industry and work lists are read with one shared index from 0 to 7, so they must
// keep the same length and order.
const char *const kIndustries[] = {"Software - Application", "Biotechnology", "Banks - Regional", "Oil & Gas E&P",
                                   "Aerospace & Defense", "Specialty Retail", "Utilities - Regulated Electric",
                                   "Telecom Services"};
const char *const kSectorWork[] = {"develops business software", "develops and licenses medicines",
                                   "offers banking and lending services", "explores for and produces oil and gas",
                                   "makes aircraft components and defence systems", "runs specialty retail stores",
                                   "generates and distributes electricity", "provides mobile and broadband services"};
// Each country with its currency and its exchange (two for the United States).
const char *const kCountries[] = {"US", "US", "US", "GB", "DE", "JP", "CA", "CH"};
const char *const kCurrencies[] = {"USD", "USD", "USD", "GBp", "EUR", "JPY", "CAD", "CHF"};
// Indices 0 to 2 are the United States, which makes three of eight companies American. For these
// the exchange comes from entry 0 or 1 by a separate draw; from index 3 on, country, currency and
// exchange share the index.
const char *const kExchanges[] = {"NASDAQ", "NYSE", "NASDAQ", "LSE", "XETRA", "TSE", "TSX", "SIX"};
// Generated companies stay below the smallest well-known one.
constexpr double kGeneratedCapLow = 3e8;
constexpr double kGeneratedCapHigh = 6e10;
const char *const kFirst[] = {"Ann", "Bo", "Carla", "Dev", "Elif", "Femi", "Gus", "Hana"};
const char *const kLast[] = {"Lee", "Li", "Moreno", "Patel", "Yilmaz", "Okafor", "Berg", "Sato"};
const char *const kTitles[] = {"Chief Executive Officer",  "Chief Financial Officer", "Chief Operating Officer",
                               "General Counsel",          "Chief Technology Officer", "Chief Marketing Officer",
                               "Chief Human Resources Officer", "Chief Accounting Officer"};
// Taken from the list itself, so that a title added there also enters the repetition in the
// executives.
constexpr int kTitleCount = int(std::size(kTitles));

// One trading day of a price walk, before rounding.
struct WalkStep {
  double open, close, high, low, volume, ma20, ma50, bbUpper, bbLower, rsi;
};

// How a ticker's prices move: a day's open-to-close move is drawn uniform
// within +-`dayRange` around `drift` (a day's mean move), plus the month's
// seasonal bias of the day.
struct WalkShape {
  double dayRange = 0.03;  // +-3 %: about 1.7 % a day, 27 % a year
  double drift = 0;
  // Borrowed, not owned: the vector must outlive the walk that reads it. Its entries have to line
  // up with the trading days of that walk.
  const std::vector<double> *bias = nullptr;  // per step, oldest first
  // When set, each year of the walk (252 trading days counted back from the
  // newest) is steered to end at this growth plus its own deviation, drawn
  // within [yearLow, yearHigh]: an index fund's years read like a market's
  // (mostly up, now and then down), never a free walk's -30 %.
  std::optional<double> yearGrowth;
  // Read only when `yearGrowth` is set. One plus the growth plus the lowest deviation must stay
  // above zero, as the walk takes its logarithm.
  double yearLow = 0, yearHigh = 0;
};

// Trading days in a year of the walk.
constexpr int kWalkYear = 252;

// The index funds as the market stood in December 2026: level, their daily
// swing and their long-run growth (the walk runs back from today).
struct IndexFund {
  const char *ticker;
  const char *name;
  const char *exchange;
  double price;
  double changePercent;
  double assetsBillions;
  double dailyVolatility;  // standard deviation of a day's move
  double yearlyGrowth;
};
constexpr IndexFund kIndexFunds[] = {
    {"SPY", "SPDR S&P 500 ETF Trust", "NYSE Arca", 684.12, 0.42, 690, 0.0095, 0.12},
    {"QQQ", "Invesco QQQ Trust", "NASDAQ", 618.35, 0.61, 390, 0.0125, 0.16},
    {"IWM", "iShares Russell 2000 ETF", "NYSE Arca", 248.90, -0.27, 72, 0.0140, 0.07},
    {"DIA", "SPDR Dow Jones Industrial Average ETF Trust", "NYSE Arca", 478.60, 0.18, 38, 0.0090, 0.09},
    // The other listed funds of the ETF explorer, so that a portfolio or a
    // chart of them stands at the explorer's price.
    {"VTI", "Vanguard Total Stock Market ETF", "NYSE Arca", 345.40, 0.38, 452, 0.0098, 0.11},
    {"VT", "Vanguard Total World Stock ETF", "NYSE Arca", 140.80, 0.31, 46, 0.0085, 0.09},
    {"AGG", "iShares Core U.S. Aggregate Bond ETF", "NYSE Arca", 98.12, 0.05, 118, 0.0030, 0.01},
};
// Exact, case-sensitive match, and null for anything else. The pointer leads into the constant
// table and can be kept.
const IndexFund *indexFund(const QString &ticker) {
  for (const IndexFund &f : kIndexFunds)
    if (ticker == QLatin1String(f.ticker)) return &f;
  return nullptr;
}
WalkShape indexShape(const IndexFund &f) {
  // A uniform draw within +-a has the standard deviation a / sqrt(3).
  WalkShape shape;
  // For SPY 0.0095 * 1.732 gives a day's range of about +-1.65 %.
  shape.dayRange = f.dailyVolatility * std::sqrt(3.0);
  // The growth is spread as a logarithm so that it compounds: ln(1.12) / 252 is about 0.00045 a
  // day, and 252 such days give back 12 %.
  shape.drift = std::log(1 + f.yearlyGrowth) / kWalkYear;
  // A year deviates from the growth by up to about one yearly swing, more
  // often up than down.
  const double yearlySwing = f.dailyVolatility * std::sqrt(double(kWalkYear));
  shape.yearGrowth = f.yearlyGrowth;
  // SPY's yearly swing is 0.0095 * 15.87, about 0.151, so its years deviate by -0.166 to +0.121
  // and end between about -4.6 % and +24.1 %.
  shape.yearLow = -1.1 * yearlySwing;
  shape.yearHigh = 0.8 * yearlySwing;
  return shape;
}

// The tickers of the ETF explorer's funds (the world fund included), per seed.
bool isExplorerFund(const QString &ticker, std::uint32_t seed) {
  // The lock guards the map for callers on several threads and is held while the fund list is
  // built. A std::mutex cannot be taken twice by one thread, so building that list must not lead
  // back into this function.
  static std::mutex lock;
  // One set per seed is kept until the program ends, because building the fund list for each
  // ticker would repeat the same work.
  static std::map<std::uint32_t, QSet<QString>> funds;
  const std::lock_guard<std::mutex> hold(lock);
  auto it = funds.find(seed);
  if (it == funds.end()) {
    QSet<QString> tickers{QString::fromLatin1(kEtfWorldFundTicker)};
    for (const Json &fund : etfSearchUniverse(seed)) tickers.insert(QString::fromStdString(fund.value("ticker", std::string())));
    it = funds.emplace(seed, std::move(tickers)).first;
  }
  return it->second.contains(ticker);
}

// How a fund's price moves: a listed index fund's own shape; a fund of the
// explorer like a diversified fund, about 0.8 to 1.3 % a day and 4 to 11 %
// a year (`rng` draws them), not like a single company; none for a company.
std::optional<WalkShape> fundShape(const QString &ticker, std::uint32_t seed, std::mt19937 rng) {
  // The listed index funds come first, so their fixed figures win even if the explorer holds the
  // same ticker. The engine is passed by value, so the caller's own copy does not advance.
  if (const IndexFund *fund = indexFund(ticker)) return indexShape(*fund);
  if (!isExplorerFund(ticker, seed)) return std::nullopt;
  // Braces evaluate their entries from left to right, so volatility is drawn before growth on
  // every compiler. The blank names and zeros are not read by the shape.
  const IndexFund drawn{"", "", "", 0, 0, 0, between(rng, 0.008, 0.013), between(rng, 0.04, 0.11)};
  return indexShape(drawn);
}

// A sector's seasonal bias of a day's move in month 1..12: one yearly wave
// whose phase and size differ by sector, so its months read differently
// (about +-3 % over a month at the most).
double sectorMonthBias(const QString &sector, int month) {
  // The hash only spreads sector names evenly and stays the same on every run; it has no security
  // role. Renaming a sector therefore gives it other seasons.
  const QByteArray hash = QCryptographicHash::hash(sector.toUtf8(), QCryptographicHash::Md5);
  const double phase = static_cast<unsigned char>(hash[0]) / 256.0 * 12;
  const double size = 0.0006 + static_cast<unsigned char>(hash[1]) / 256.0 * 0.0009;
  // With phase 0 the wave peaks in month 3, as sin(2 * pi * 3 / 12) is 1. The twelve months add up
  // to zero, so the seasons shape a year but hardly move its total.
  return size * std::sin(2 * M_PI * (month + phase) / 12);
}

// `count` trading days (weekdays), oldest first, the newest on or before `end`.
std::vector<DateTime> tradingDays(int count, DateTime end) {
  // A negative count gives an empty list instead of a huge unsigned size.
  std::vector<DateTime> days(static_cast<std::size_t>(std::max(0, count)));
  const auto weekend = [](const DateTime &d) { return d.toQDateTime().toUTC().date().dayOfWeek() >= Qt::Saturday; };
  // Filled from the back, since the newest day is known first. With a Sunday as `end` and three
  // days asked, the entries become Wednesday, Thursday and Friday. The decrement inside the test
  // lets an unsigned index reach 0 and stop.
  for (std::size_t i = days.size(); i-- > 0;) {
    while (weekend(end)) end = end.addDays(-1);
    days[i] = end;
    end = end.addDays(-1);
  }
  return days;
}

// The sector's bias of each of `days` (none for an empty sector).
std::vector<double> seasonalBias(const QString &sector, const std::vector<DateTime> &days) {
  // Starts as zeros, so an empty sector, which is how funds are passed, gives a bias without
  // effect but still of the full length.
  std::vector<double> out(days.size());
  if (sector.isEmpty()) return out;
  for (std::size_t i = 0; i < days.size(); ++i) out[i] = sectorMonthBias(sector, days[i].toQDateTime().toUTC().date().month());
  return out;
}

// The start of today, UTC: where the charts end.
DateTime startOfToday() {
  // The clock is read once, so year, month and day belong to the same moment even around midnight.
  const QDate today = QDateTime::currentDateTimeUtc().date();
  return DateTime::utc(today.year(), today.month(), today.day());
}

// `count` trading days, oldest first, whose newest close is `price`. The walk
// is drawn from the newest day back, so every count shows the same recent
// days: a one-year and a five-year chart agree where they overlap, and the
// profile's ranges are those of the chart.
std::vector<WalkStep> priceWalk(std::mt19937 rng, int count, double price, const WalkShape &shape = {}) {
  // The engine arrives by value, so a walk always starts at the beginning of its stream and leaves
  // the caller's engine untouched.
  const std::size_t n = static_cast<std::size_t>(std::max(0, count));
  // The draws of each day, newest first, in the order they always came. A
  // steered walk draws whole years, so that the years' steering, and with it
  // every day, is the same whatever count is asked.
  struct Draw {
    double noise, high, low, volume, ma20, ma50, bbUpper, bbLower, rsi;
  };
  // Only a steered walk takes this extra value, and it must come before the daily draws so that it
  // does not depend on the count.
  const std::uint32_t yearSeed = shape.yearGrowth ? rng() : 0;
  const std::size_t year = std::size_t(kWalkYear);
  // Rounds up to whole years: 252 days draw 252 and 300 days draw 504. Steering with a partial
  // year would change its factor, and so its prices, with each count.
  const std::size_t drawn = shape.yearGrowth ? (n + year - 1) / year * year : n;
  std::vector<Draw> draws(drawn);
  // Nine values are drawn for each day in this fixed order, newest day first. A longer walk
  // therefore only adds draws at the end and keeps the recent days as they were.
  for (Draw &d : draws) {
    d.noise = between(rng, -shape.dayRange, shape.dayRange);
    d.high = between(rng, 0, 0.01);
    d.low = between(rng, 0, 0.01);
    d.volume = between(rng, 1e5, 5e7);
    d.ma20 = between(rng, 0.95, 1.05);
    d.ma50 = between(rng, 0.9, 1.1);
    d.bbUpper = between(rng, 1.02, 1.08);
    d.bbLower = between(rng, 0.92, 0.98);
    d.rsi = between(rng, 20, 80);
  }
  // A steered year's days share one factor that brings the year's product
  // of (1 + move) to 1 + growth + its deviation.
  std::vector<double> steer(drawn, 1.0);
  if (shape.yearGrowth) {
    for (std::size_t start = 0; start < drawn; start += year) {
      // Each year has an engine of its own, made from the walk's seed and the year's index, where
      // 0 is the newest. Adding older years cannot change the target of a newer one.
      std::seed_seq seq{yearSeed, std::uint32_t(start / year)};
      std::mt19937 yearRng(seq);
      const double target = std::log(1 + *shape.yearGrowth + between(yearRng, shape.yearLow, shape.yearHigh));
      double walked = 0;
      // Sums the year's logarithms before steering. The seasonal bias is left out, which fits
      // because funds are walked with a bias of zeros.
      for (std::size_t k = start; k < start + year; ++k) walked += std::log(1 + shape.drift + draws[k].noise);
      // The gap to the target is shared evenly: a year that walked to 0 but should reach ln(1.12)
      // = 0.1133 gets a factor of about 1.00045 on each day.
      const double factor = std::exp((target - walked) / double(year));
      for (std::size_t k = start; k < start + year; ++k) steer[k] = factor;
    }
  }
  std::vector<WalkStep> steps(n);
  double close = price;
  for (std::size_t k = 0; k < n; ++k) {  // newest first
    // The draws count from the newest day and the result from the oldest, so with five days draw 0
    // belongs to step 4. Mixing the two indices would turn the walk round in time.
    const std::size_t i = n - 1 - k;     // oldest first
    WalkStep &st = steps[i];
    const Draw &d = draws[k];
    st.close = close;
    // The bias is stored oldest first and is therefore read with `i`, while draw and steering use
    // `k`. A day outside the vector gets no bias.
    const double bias = shape.bias && i < shape.bias->size() ? (*shape.bias)[i] : 0.0;
    const double move = (1 + shape.drift + bias + d.noise) * steer[k] - 1;
    // The walk goes back in time, so the open is found from the close: a close of 102 with a move
    // of 2 % opens at 100. The floor of 0.5 keeps long falling walks away from zero, at the price
    // of a smaller move on such a day.
    st.open = std::max(0.5, close / (1 + move));
    // High and low start from the outer of open and close and move outwards by up to 1 %, so they
    // always enclose both.
    st.high = std::max(st.open, close) * (1 + d.high);
    st.low = std::min(st.open, close) * (1 - d.low);
    st.volume = d.volume;
    // The averages and bands are drawn as factors of this day's close; they are not computed from
    // the neighbouring days.
    st.ma20 = close * d.ma20;
    st.ma50 = close * d.ma50;
    st.bbUpper = close * d.bbUpper;
    st.bbLower = close * d.bbLower;
    st.rsi = d.rsi;
    // The day before closes where this day opens, so the walk has no gaps overnight.
    close = st.open;
  }
  return steps;
}

}  // namespace

MarketGenerator::MarketGenerator(std::uint32_t seed) : seed_(seed) {}

std::mt19937 MarketGenerator::rngFor(const QString &ticker, std::uint32_t stream) const {
  // A cryptographic hash gives the same bytes in every process, whereas Qt's own qHash may be
  // seeded differently for each run and would change all data at a restart.
  const QByteArray hash = QCryptographicHash::hash(ticker.toUtf8(), QCryptographicHash::Sha1);
  std::uint32_t h = 0;
  for (int i = 0; i < 4; ++i) h = (h << 8) | static_cast<unsigned char>(hash[i]);
  // The stream number separates the methods for one ticker. Two uses of the same ticker and stream
  // give the same draws, which is intended for stream 2: the company's yearly range and its chart
  // must come from one walk.
  std::seed_seq seq{seed_, h, stream};
  return std::mt19937(seq);
}

QString MarketGenerator::tickerFor(int index) {
  // Base-26 letters, at least three: AAA, AAB, ...
  QString t;
  int n = index;
  // Index 0 gives AAA, 26 gives ABA, 17575 gives ZZZ and 17576 gives BAAA. Three letters are
  // padded with A but longer ones never start with it, so no two indices share a ticker. The index
  // must not be negative.
  for (int i = 0; i < 3 || n > 0; ++i) {
    t.prepend(QChar(u'A' + n % 26));
    n /= 26;
  }
  return t;
}

// The ticker alone decides the result, so an index whose letters spell a known ticker gives that
// company: index 315 is AMD, with its real profile.
Company MarketGenerator::company(int index) const { return companyFor(tickerFor(index)); }

Company MarketGenerator::companyFor(const QString &ticker) const {
  // The drawn profile is completed first and known values are laid over it afterwards, so that the
  // overrides do not shift the draws.
  std::mt19937 rng = rngFor(ticker, 1);
  const DateTime stamp = DateTime::utc(2024, 1, 1).addDays(pick(rng, 365));
  Company c = Company::create(ticker, ticker, ticker.left(1) + ticker.mid(1).toLower() + QStringLiteral(" Holdings"), stamp, stamp);
  const KnownCompany *known = knownCompany(ticker);
  const int s = pick(rng, 8);
  c.sector = QString::fromLatin1(kSectors[s]);
  c.industry = QString::fromLatin1(kIndustries[s]);
  const int usExchange = pick(rng, 4) % 2;
  c.website = QStringLiteral("https://www.%1.example").arg(ticker.toLower());
  c.image = c.logoUrl = QStringLiteral("https://images.example/%1.png").arg(ticker);
  const int country = pick(rng, 8);
  c.country = QString::fromLatin1(kCountries[country]);
  c.currency = QString::fromLatin1(kCurrencies[country]);
  c.exchange = QString::fromLatin1(country < 3 ? kExchanges[usExchange] : kExchanges[country]);
  c.description = QStringLiteral("%1 %2 in the %3 industry of the %4 sector.")
                      .arg(c.name, QString::fromLatin1(kSectorWork[s]), *c.industry, *c.sector);
  c.ipoDate = DateTime::utc(1980 + pick(rng, 40), 1 + pick(rng, 12), 1 + pick(rng, 28));
  c.ipo = c.ipoDate->toIso8601String();
  const double drawnPrice = round2(between(rng, 5, 900));
  // Drawn evenly in the logarithm, so small companies are as common as in a real market: half of
  // them lie below about 4.2 billion, where an even draw would put the middle near 30 billion.
  const double drawnCap = std::exp(between(rng, std::log(kGeneratedCapLow), std::log(kGeneratedCapHigh)));
  // An index fund's price wins over a known company's, and that over the drawn one. The drawing
  // has already happened for all three, so the choice leaves later draws in place.
  const double price = indexFund(ticker) ? indexFund(ticker)->price : known ? known->price : drawnPrice;
  // The shares are derived from cap and price, so multiplying them by the price again gives back
  // the cap. All prices used here are above zero, which this division needs.
  const double shares = (known ? known->marketCapBillions * 1e9 : drawnCap) / price;
  c.marketCap = BigInt::fromDoubleTruncated(price * shares);
  c.enterpriseValue = BigInt::fromDoubleTruncated(price * shares * between(rng, 0.8, 1.3));
  c.employees = c.currentEmployeeCount = 100 + pick(rng, 200000);
  c.city = QStringLiteral("Springfield");
  c.zip = QString::number(10000 + pick(rng, 89999));
  c.cik = QString::number(1000000 + pick(rng, 8999999));
  c.ceo = QStringLiteral("%1 %2").arg(QString::fromLatin1(kFirst[pick(rng, 8)]), QString::fromLatin1(kLast[pick(rng, 8)]));
  // The second draw happens only for a United States company, so the number of draws up to here
  // depends on the drawn country. It must be tested before the known country replaces it, or the
  // later draws would move.
  c.isSP500 = c.country == u"US" && unit(rng) < 0.4;
  c.isNasdaq100 = c.exchange == u"NASDAQ" && unit(rng) < 0.3;
  c.isDow30 = c.isSP500 && unit(rng) < 0.05;
  c.isEtf = unit(rng) < 0.05;
  c.currentPrice = price;
  // The quote lies 0.1 % on either side: a price of 100 gives 99.9 and 100.1, with the middle back
  // at 100.
  c.currentBid = round2(price * 0.999);
  c.currentAsk = round2(price * 1.001);
  c.currentMid = round2((*c.currentBid + *c.currentAsk) / 2);
  c.changePercent = round2(between(rng, -4, 4));
  c.lastUpdated = stamp;
  c.beta = round2(between(rng, 0.4, 2.2));
  c.volume = std::round(between(rng, 1e5, 5e7));
  c.volAvg = BigInt::fromDoubleTruncated(between(rng, 1e5, 5e7));
  // Drawn so the later draws stay as they were; the walk's range replaces them.
  c.fiftyTwoWeekLow = round2(price * between(rng, 0.6, 0.95));
  c.fiftyTwoWeekHigh = round2(price * between(rng, 1.02, 1.5));
  c.fiftyDayAverage = round2(price * between(rng, 0.9, 1.1));
  c.twoHundredDayAverage = round2(price * between(rng, 0.8, 1.2));
  c.price = price;
  // Six in ten companies pay. The amount is drawn only for payers, and whether this is set decides
  // later if the income statements carry a dividend.
  c.lastDividend = unit(rng) < 0.6 ? std::optional<double>(round2(price * between(rng, 0.002, 0.01))) : std::nullopt;
  // The well-known companies pay a dividend as they do; those that pay none
  // (or suspended theirs) pay none here.
  if (known) {
    static const QSet<QString> kNoDividend = {QStringLiteral("AMZN"), QStringLiteral("BRK.B"), QStringLiteral("TSLA"),
                                              QStringLiteral("NFLX"), QStringLiteral("AMD"),   QStringLiteral("ADBE"),
                                              QStringLiteral("BA"),   QStringLiteral("INTC")};
    // For known companies the list has the last word over the draw. A known payer that drew none
    // gets 0.5 % of its price, so 70 gives 0.35.
    if (kNoDividend.contains(ticker)) c.lastDividend = std::nullopt;
    else if (!c.lastDividend) c.lastDividend = round2(price * 0.005);
  }
  c.yearRange = QStringLiteral("%1-%2").arg(*c.fiftyTwoWeekLow).arg(*c.fiftyTwoWeekHigh);
  c.dcf = round2(price * between(rng, 0.6, 1.5));
  c.dcfDiff = round2(*c.dcf - price);
  if (known) {
    c.name = QString::fromUtf8(known->name);
    c.exchange = QString::fromLatin1(known->exchange);
    c.country = QString::fromLatin1(known->country);
    c.currency = QString::fromLatin1(known->currency);
    c.sector = QString::fromUtf8(known->sector);
    c.industry = QString::fromUtf8(known->industry);
    // These texts must be read as UTF-8, since one description contains an accented letter that a
    // Latin-1 reading would split into two characters.
    c.description = QString::fromUtf8(known->description);
    c.website = QString::fromLatin1(known->website);
    c.employees = c.currentEmployeeCount = known->employees;
    c.ceo = QString::fromUtf8(known->ceo);
    c.city = QString::fromUtf8(known->city);
    c.zip = std::nullopt;  // a drawn postcode would not be the city's
    c.state = QString::fromLatin1(known->state);
    c.isSP500 = known->sp500;
    c.isNasdaq100 = known->nasdaq100;
    c.isDow30 = known->dow30;
    c.isEtf = false;
    // A drawn listing date would be plainly wrong for a company a user knows.
    if (const std::optional<QDate> listed = knownCompanyListingDate(ticker)) {
      // Noon UTC: the same calendar day wherever the app shows it.
      c.ipoDate = DateTime::utc(listed->year(), listed->month(), listed->day(), 12);
      c.ipo = c.ipoDate->toIso8601String();
    } else {
      // Both fields go together, as the text is only the date written out and would otherwise
      // still show the drawn day.
      c.ipoDate = std::nullopt;
      c.ipo = std::nullopt;
    }
  }
  // The year's range and the averages of the walk the charts draw.
  const IndexFund *fund = indexFund(ticker);
  // Comes after the known profile, so a fund's values win. The price is not set here because it
  // was already chosen above.
  if (fund) {
    c.name = QString::fromUtf8(fund->name);
    c.exchange = QString::fromLatin1(fund->exchange);
    c.country = QStringLiteral("US");
    c.currency = QStringLiteral("USD");
    c.isEtf = true;
    // Volatility against SPY's 0.0095 stands in for beta: SPY gets 1 and QQQ 0.0125 / 0.0095 =
    // 1.32.
    c.beta = round2(fund->dailyVolatility / 0.0095);
    c.changePercent = fund->changePercent;
    // A fund's cap is its assets, which replaces the cap worked out from the drawn shares.
    c.marketCap = BigInt::fromDoubleTruncated(fund->assetsBillions * 1e9);
    c.description = c.name + QStringLiteral(" is an exchange-traded fund that tracks its index.");
    c.sector = QStringLiteral("Financial Services");
    c.industry = QStringLiteral("Asset Management");
  }
  // The same walk as the chart of the last year.
  const std::optional<WalkShape> asFund = fundShape(ticker, seed_, rngFor(ticker, 23));
  // The sector must be final by now, because a known company's own sector sets its seasons. Funds
  // pass an empty name and get none.
  const std::vector<double> yearBias = seasonalBias(asFund ? QString() : c.sector.value_or(QString()), tradingDays(kWalkYear, startOfToday()));
  WalkShape yearShape = asFund.value_or(WalkShape{});
  yearShape.bias = &yearBias;
  // Stream, price and shape are those the daily candles use, so for a chart that ends today the
  // range below fits its highs and lows. Changing one side alone would part them.
  const std::vector<WalkStep> year = priceWalk(rngFor(ticker, 2), kWalkYear, price, yearShape);
  double low = price, high = price, sum50 = 0, sum200 = 0;
  for (std::size_t i = 0; i < year.size(); ++i) {
    // The values are rounded before comparing, as the candles are, so the low of the year is a
    // price that the chart really shows.
    low = std::min({low, round2(year[i].low), round2(year[i].open), round2(year[i].close)});
    high = std::max({high, round2(year[i].high), round2(year[i].open), round2(year[i].close)});
    // Counts from the newest day, which is 1, so the two sums take the last 50 and the last 200
    // closes.
    const std::size_t fromEnd = year.size() - i;
    if (fromEnd <= 50) sum50 += year[i].close;
    if (fromEnd <= 200) sum200 += year[i].close;
  }
  c.fiftyTwoWeekLow = round2(low);
  c.fiftyTwoWeekHigh = round2(high);
  c.fiftyDayAverage = round2(sum50 / std::min<double>(50, double(year.size())));
  c.twoHundredDayAverage = round2(sum200 / std::min<double>(200, double(year.size())));
  c.yearRange = QStringLiteral("%1-%2").arg(*c.fiftyTwoWeekLow).arg(*c.fiftyTwoWeekHigh);
  return c;
}

// Each company is built alone, so a longer list begins with the same companies as a shorter one. A
// negative count gives an empty list.
std::vector<Company> MarketGenerator::companies(int count) const {
  std::vector<Company> out;
  out.reserve(static_cast<std::size_t>(std::max(0, count)));
  for (int i = 0; i < count; ++i) out.push_back(company(i));
  return out;
}

// The newest candle closes at `price`, so the caller should pass the company's current price if
// chart and quote are to meet. Older candles are scaled from it.
std::vector<Candle> MarketGenerator::dailyCandles(const QString &ticker, int count, DateTime end, double price) const {
  // Trading days only: weekdays, the newest on or before `end`.
  const std::vector<DateTime> days = tradingDays(count, end);
  // An index fund follows the market's growth; a company its sector's
  // seasons, so each sector's months differ.
  const std::optional<WalkShape> asFund = fundShape(ticker, seed_, rngFor(ticker, 23));
  // Only a company needs its full record here, for the sector. Building it walks a year of prices,
  // which funds are spared.
  const std::vector<double> bias = seasonalBias(asFund ? QString() : companyFor(ticker).sector.value_or(QString()), days);
  // The chart ends where the quote stands.
  WalkShape shape = asFund.value_or(WalkShape{});
  // Points at the local vector above, which has to stay alive and unchanged until the walk has
  // returned.
  shape.bias = &bias;
  const std::vector<WalkStep> steps = priceWalk(rngFor(ticker, 2), count, price, shape);
  std::vector<Candle> out;
  out.reserve(steps.size());
  for (int i = 0; i < count; ++i) {
    const WalkStep &st = steps[static_cast<std::size_t>(i)];
    Candle c;
    c.date = days[static_cast<std::size_t>(i)];
    // The day's milliseconds make the id unique within a ticker and the same in every chart that
    // includes the day.
    c.id = ticker + u'-' + QString::number(c.date.millisecondsSinceEpoch());
    c.createdAt = c.updatedAt = c.date;
    c.ticker = ticker;
    c.open = round2(st.open);
    c.close = round2(st.close);
    c.high = std::max({round2(st.high), c.open, c.close});
    c.low = std::min({round2(st.low), c.open, c.close});
    c.adjClose = c.close;
    c.volume = BigInt::fromDoubleTruncated(st.volume).value_or(BigInt(0));
    // Measured from the day's own open, which in this walk is the previous day's close, so it also
    // reads as the change from the day before.
    c.change = round2(c.close - c.open);
    c.changePercent = c.open > 0 ? round2((c.close - c.open) / c.open * 100) : 0.0;
    c.vwap = round2((c.high + c.low + c.close) / 3);
    c.ma20 = round2(st.ma20);
    c.ma50 = round2(st.ma50);
    c.bbUpper = round2(st.bbUpper);
    c.bbMiddle = c.close;
    c.bbLower = round2(st.bbLower);
    c.rsi = round2(st.rsi);
    out.push_back(std::move(c));
  }
  return out;
}

namespace {
template <class R>
R statementBase(const QString &ticker, const char *kind, int year) {
  // The record's own id names its kind, as in AAPL-income-2024, while the statement id AAPL-FY2024
  // is common to all kinds of that year and ties them together.
  R r;
  r.id = QStringLiteral("%1-%2-%3").arg(ticker, QString::fromLatin1(kind)).arg(year);
  r.financialStatementId = QStringLiteral("%1-FY%2").arg(ticker).arg(year);
  // Dated in February of the following year, since a year's figures can only be filed after 31
  // December.
  r.createdAt = r.updatedAt = DateTime::utc(year + 1, 2, 15);
  r.date = DateTime::utc(year, 12, 31);
  return r;
}
}  // namespace

namespace {
// What a company's statements are scaled to: its shares (market cap over
// price) and its market cap, so that earnings, dividends and cash flows stand
// in believable proportion to the quote.
struct StatementScale {
  // These defaults serve a company without a market cap or a positive price, so that the
  // statements still get a usable size.
  double cap = 1e10;
  double shares = 1e8;
};
StatementScale statementScale(const Company &company) {
  StatementScale s;
  if (company.marketCap) s.cap = std::max(1e6, company.marketCap->toDouble());
  const double price = company.currentPrice.value_or(0);
  // The same division as in the company record, which recovers its share count. The lower limits
  // keep later divisions per share away from zero.
  if (price > 0) s.shares = std::max(1e5, s.cap / price);
  return s;
}
}  // namespace

// One company's years, newest first: revenue grows by its own rate, margins
// stay near the company's own, the share count shrinks slowly by buybacks,
// and a dividend payer's dividend per share grows at a steady rate from a
// share of the latest year's earnings (so the history, the growth rate and
// the payout of every tab agree).
std::vector<IncomeStatement> MarketGenerator::incomeStatements(const QString &ticker, int periods, int lastYear) const {
  std::mt19937 rng = rngFor(ticker, 3);
  // The dividend has an engine of its own, so its two draws do not move the draws for revenue and
  // margins.
  std::mt19937 payout = rngFor(ticker, 31);
  const Company company = companyFor(ticker);
  const StatementScale scale = statementScale(company);
  std::vector<IncomeStatement> out;
  // The newest year's revenue is 8 to 45 % of the market cap, which ties all statement figures to
  // the size of the quote.
  double revenue = scale.cap * between(rng, 0.08, 0.45);
  const double costShare = between(rng, 0.3, 0.65), researchShare = between(rng, 0, 0.12), overheadShare = between(rng, 0.05, 0.18);
  const bool paysDividend = company.lastDividend.has_value();
  const double paidShare = between(payout, 0.2, 0.6);
  const double dividendGrowth = between(payout, 0.02, 0.09);
  std::optional<double> latestDividend;
  // Runs from the newest year back with the same number of draws for each. Asking for more periods
  // only adds older years, and the estimates can ask for one period and get the same latest year.
  for (int p = 0; p < periods; ++p) {
    auto s = statementBase<IncomeStatement>(ticker, "income", lastYear - p);
    s.totalRevenue = std::round(revenue);
    s.costOfRevenue = std::round(revenue * std::clamp(costShare + between(rng, -0.03, 0.03), 0.05, 0.95));
    s.grossProfit = *s.totalRevenue - *s.costOfRevenue;
    s.grossMargin = *s.grossProfit / *s.totalRevenue;
    s.researchAndDevelopment = std::round(revenue * std::max(0.0, researchShare + between(rng, -0.01, 0.01)));
    s.sellingGeneralAdmin = std::round(revenue * std::max(0.01, overheadShare + between(rng, -0.02, 0.02)));
    s.totalOperatingExpenses = *s.researchAndDevelopment + *s.sellingGeneralAdmin;
    s.operatingIncome = *s.grossProfit - *s.totalOperatingExpenses;
    s.operatingMargin = *s.operatingIncome / *s.totalRevenue;
    // Only a profit is taxed: an operating income of 100 gives 21 of tax and 79 net, while a loss
    // passes to net income unchanged.
    s.incomeTaxExpense = std::round(std::max(0.0, *s.operatingIncome) * 0.21);
    s.netIncome = *s.operatingIncome - *s.incomeTaxExpense;
    s.netMargin = *s.netIncome / *s.totalRevenue;
    // Older years have one percent more shares for each year back, so the fourth entry has 3 %
    // more than the newest.
    s.weightedAverageShares = std::round(scale.shares * (1 + 0.01 * p));
    s.eps = round2(*s.netIncome / *s.weightedAverageShares);
    s.epsDiluted = s.eps;
    // Decided once, in the newest year. If that year makes no profit, the company pays no dividend
    // in any year of the history.
    if (p == 0 && paysDividend && *s.eps > 0) latestDividend = std::max(0.01, round2(*s.eps * paidShare));
    // Older dividends are discounted from the latest: at 1.00 and 5 % growth the years before show
    // 0.95 and 0.91. The minimum of one cent keeps a payer from rounding to zero.
    if (latestDividend) s.dividendPerShare = std::max(0.01, round2(*latestDividend / std::pow(1 + dividendGrowth, p)));
    s.ebitda = std::round(*s.operatingIncome * 1.15);
    out.push_back(std::move(s));
    // Dividing steps one year back. A factor below 1 makes the older revenue larger, so some years
    // show a decline.
    revenue /= 1 + between(rng, -0.03, 0.12);
  }
  return out;
}

std::vector<BalanceSheet> MarketGenerator::balanceSheets(const QString &ticker, int periods, int lastYear) const {
  std::mt19937 rng = rngFor(ticker, 4);
  // The details use a separate stream, so filling more of them does not change the main figures of
  // later years.
  std::mt19937 detail = rngFor(ticker, 41);
  std::vector<BalanceSheet> out;
  for (int p = 0; p < periods; ++p) {
    auto b = statementBase<BalanceSheet>(ticker, "balance", lastYear - p);
    b.fillingDate = DateTime::utc(lastYear - p + 1, 2, 20);
    b.cashAndCashEquivalents = std::round(between(rng, 1e7, 1e11));
    // Each total is a multiple of the part it contains, so cash fits within current assets and
    // these within total assets. Liabilities take at most 80 %, which leaves equity positive.
    b.totalCurrentAssets = std::round(*b.cashAndCashEquivalents * between(rng, 1.5, 3));
    b.totalAssets = std::round(*b.totalCurrentAssets * between(rng, 1.5, 4));
    b.totalLiabilities = std::round(*b.totalAssets * between(rng, 0.3, 0.8));
    b.totalDebt = std::round(*b.totalLiabilities * between(rng, 0.2, 0.6));
    b.totalStockholdersEquity = *b.totalAssets - *b.totalLiabilities;
    b.totalEquity = b.totalStockholdersEquity;
    b.totalLiabilitiesAndEquity = b.totalAssets;
    // Drawn on its own here and not taken from the company's cap and price, unlike the shares in
    // the income statement.
    b.commonSharesOutstanding = std::round(between(rng, 5e7, 1.6e10));
    fillBalanceSheetDetail(b, detail);
    out.push_back(std::move(b));
  }
  return out;
}

// The same years' cash flows: the income statement's net income, operating
// cash a little above it, and the dividends its dividend per share pays on
// its shares.
std::vector<CashFlowStatement> MarketGenerator::cashFlowStatements(const QString &ticker, int periods, int lastYear) const {
  std::mt19937 rng = rngFor(ticker, 5);
  std::mt19937 detail = rngFor(ticker, 42);
  // The same ticker, periods and last year are passed on, so entry `p` of both lists is the same
  // fiscal year.
  const std::vector<IncomeStatement> income = incomeStatements(ticker, periods, lastYear);
  std::vector<CashFlowStatement> out;
  for (int p = 0; p < periods; ++p) {
    const IncomeStatement &year = income[static_cast<std::size_t>(p)];
    auto c = statementBase<CashFlowStatement>(ticker, "cashflow", lastYear - p);
    c.netIncome = year.netIncome;
    const double revenue = year.totalRevenue.value_or(0);
    c.netCashFromOperating = std::round(*c.netIncome + revenue * between(rng, 0.02, 0.08));
    // Spending is stored as a negative number, which is why free cash flow is a sum: 100 from
    // operations and -30 give 70.
    c.capitalExpenditures = -std::round(revenue * between(rng, 0.02, 0.08));
    c.freeCashFlow = *c.netCashFromOperating + *c.capitalExpenditures;
    const double shares = year.weightedAverageShares.value_or(0);
    // Paid dividends are negative too. A company without a dividend gets zero, which the dividend
    // insights read as no payer.
    c.dividendsPaid = -std::round(year.dividendPerShare.value_or(0) * shares);
    c.freeCashFlowPerShare = shares > 0 ? round2(*c.freeCashFlow / shares) : 0.0;
    fillCashFlowDetail(c, detail);
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<FinancialRatios> MarketGenerator::financialRatios(const QString &ticker, int periods, int lastYear) const {
  // The ratios are drawn within plausible ranges and not computed from the statements, so they
  // need not match figures derived from those.
  std::mt19937 rng = rngFor(ticker, 6);
  std::mt19937 detail = rngFor(ticker, 43);
  std::vector<FinancialRatios> out;
  for (int p = 0; p < periods; ++p) {
    auto r = statementBase<FinancialRatios>(ticker, "ratios", lastYear - p);
    r.currentRatio = round2(between(rng, 0.5, 3));
    r.quickRatio = round2(*r.currentRatio * 0.8);
    r.debtToEquity = round2(between(rng, 0, 2.5));
    r.grossProfitMargin = round2(between(rng, 0.1, 0.8));
    r.netProfitMargin = round2(between(rng, -0.1, 0.35));
    r.returnOnAssets = round2(between(rng, -0.05, 0.25));
    r.returnOnEquity = round2(between(rng, -0.1, 0.6));
    r.priceToEarnings = round2(between(rng, 5, 60));
    r.priceToBook = round2(between(rng, 0.5, 20));
    r.priceToSales = round2(between(rng, 0.3, 15));
    r.evToEBITDA = round2(between(rng, 4, 40));
    // Rounds in percent and goes back to a fraction, which keeps four decimals: 0.01234 becomes
    // 0.0123 and not 0.01.
    r.dividendYield = round2(between(rng, 0, 0.06) * 100) / 100;
    r.interestCoverage = round2(between(rng, 1, 50));
    r.beta = round2(between(rng, 0.4, 2.2));
    fillRatioDetail(r, detail);
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<FinancialMetrics> MarketGenerator::financialMetrics(const QString &ticker, int periods, int lastYear) const {
  std::mt19937 rng = rngFor(ticker, 7);
  std::mt19937 detail = rngFor(ticker, 44);
  std::vector<FinancialMetrics> out;
  for (int p = 0; p < periods; ++p) {
    auto m = statementBase<FinancialMetrics>(ticker, "metrics", lastYear - p);
    m.returnOnAssets = round2(between(rng, -0.05, 0.25));
    m.returnOnEquity = round2(between(rng, -0.1, 0.6));
    m.returnOnInvestedCapital = round2(between(rng, -0.05, 0.4));
    m.bookValuePerShare = round2(between(rng, 1, 200));
    m.revenuePerShare = round2(between(rng, 1, 300));
    m.revenueGrowth = round2(between(rng, -0.1, 0.4));
    m.netDebt = std::round(between(rng, -5e10, 1e11));
    m.workingCapital = std::round(between(rng, -1e9, 5e10));
    m.grahamNumber = round2(between(rng, 5, 400));
    // Whole numbers from 0 to 9, the full range of this score.
    m.piotroskiFScore = pick(rng, 10);
    m.altmanZScore = round2(between(rng, 0.5, 10));
    fillMetricDetail(m, detail);
    out.push_back(std::move(m));
  }
  return out;
}

Json MarketGenerator::ratioAverages(const QString &scope) const {
  // The scope's name takes the place of a ticker in the hash, so each sector or industry has
  // averages of its own that stay the same between calls.
  std::mt19937 rng = rngFor(scope, 8);
  // Each call uses two draws, one for the average and one for the median. The order of the calls
  // below therefore decides which number each ratio gets.
  auto avg = [&](double lo, double hi) {
    const double a = round2(between(rng, lo, hi));
    return Json{{"average", a}, {"median", round2(a * between(rng, 0.8, 1.1))}, {"averageIgnoringZeroes", round2(a * 1.05)}};
  };
  Json annual{{"pe", avg(10, 40)}, {"pb", avg(1, 8)}, {"ps", avg(1, 10)}, {"evToEBITDA", avg(6, 25)}, {"roa", avg(0, 0.15)},
              {"roe", avg(0, 0.3)}, {"currentRatio", avg(0.8, 2.5)}, {"debtToEquity", avg(0.2, 1.5)}};
  // Dividend yield and payout as fractions, over the payers and non-payers
  // of the scope (hence below a typical payer's own).
  const auto fraction = [&](double lo, double hi) {
    // Four decimals are needed for these small fractions, since two would turn 0.008 into 0.01.
    const double a = std::round(between(rng, lo, hi) * 1e4) / 1e4;
    return Json{{"average", a}, {"median", std::round(a * between(rng, 0.8, 1.1) * 1e4) / 1e4}};
  };
  annual["dividendYield"] = fraction(0.008, 0.03);
  annual["dividendPayoutRatio"] = fraction(0.2, 0.5);
  return Json{{"annual", annual}};
}

Json MarketGenerator::metricAverages(const QString &scope) const {
  std::mt19937 rng = rngFor(scope, 9);
  return Json{{"annual",
               {{"roa", round2(between(rng, 0, 0.15))}, {"roe", {{"average", round2(between(rng, 0, 0.3))}}},
                {"roic", round2(between(rng, 0, 0.2))}, {"grahamNumber", round2(between(rng, 20, 150))},
                {"piotroskiFScore", {{"average", round2(between(rng, 3, 8))}}}, {"altmanZScore", round2(between(rng, 1, 6))}}}};
}

std::vector<Earnings> MarketGenerator::earnings(const QString &ticker, int quarters, int lastYear) const {
  std::mt19937 rng = rngFor(ticker, 10);
  std::vector<Earnings> out;
  for (int q = 0; q < quarters; ++q) {
    // Counts back from the last quarter: `q` = 0 is Q4 of the last year and `q` = 5 is Q3 of the
    // year before.
    const int year = lastYear - q / 4;
    const int quarter = 4 - q % 4;
    Earnings e;
    e.ticker = e.companyId = ticker;
    e.date = e.reportDate = DateTime::utc(year, quarter * 3, 1).addDays(25);
    e.createdAt = e.updatedAt = e.date;
    e.period = QStringLiteral("Q%1").arg(quarter);
    e.fiscalYear = QString::number(year);
    e.fiscalQuarter = QString::number(quarter);
    e.estimatedEPS = round2(between(rng, -0.5, 5));
    e.actualEPS = round2(*e.estimatedEPS + between(rng, -0.3, 0.5));
    e.epsSurprise = *e.actualEPS - *e.estimatedEPS;
    // Dividing by the size of the estimate keeps the sign of the surprise: -0.3 against an
    // expected -0.5 is +40 %. With an estimate of zero no percentage exists and the field stays
    // empty.
    if (*e.estimatedEPS != 0) e.epsSurprisePercent = *e.epsSurprise / std::fabs(*e.estimatedEPS) * 100;
    e.estimatedRevenue = std::round(between(rng, 1e8, 1e11));
    e.actualRevenue = std::round(*e.estimatedRevenue * between(rng, 0.95, 1.08));
    e.revenueSurprise = *e.actualRevenue - *e.estimatedRevenue;
    e.revenueSurprisePercent = *e.revenueSurprise / *e.estimatedRevenue * 100;
    e.reportTime = unit(rng) < 0.5 ? QStringLiteral("bmo") : QStringLiteral("amc");
    e.id = e.ticker + u'-' + e.date.toIso8601String();
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<Earnings> MarketGenerator::earningsCalendar(const QString &ticker, int past, int upcoming,
                                                        const DateTime &today) const {
  // Reports on the 26th of each quarter's last month, as `earnings` dates them.
  const int year = today.toQDateTime().toUTC().date().year();
  std::vector<DateTime> before, after;
  // Covers whole years with one to spare at either end, so enough dates exist wherever in the year
  // today falls.
  for (int y = year - (past + 3) / 4 - 1; y <= year + (upcoming + 3) / 4 + 1; ++y) {
    for (int quarter = 1; quarter <= 4; ++quarter) {
      const DateTime date = DateTime::utc(y, quarter * 3, 1).addDays(25);
      (date.isBefore(today) ? before : after).push_back(date);
    }
  }
  // Takes the nearest coming dates. A report dated exactly `today` counts as coming, because only
  // earlier dates go into the other list.
  std::vector<DateTime> dates(after.begin(), after.begin() + std::min<std::ptrdiff_t>(upcoming, std::ssize(after)));
  std::reverse(dates.begin(), dates.end());
  // Continues with the most recent past dates, which leaves the list newest first. On 10 May 2024
  // with one coming and two past reports it holds 26 June, 26 March and 26 December 2023.
  for (auto it = before.rbegin(); it != before.rend() && int(dates.size()) < upcoming + past; ++it) dates.push_back(*it);

  std::mt19937 rng = rngFor(ticker, 16);
  std::vector<Earnings> out;
  // The draws follow the place in this list, not the date, so a different number of coming reports
  // gives a date other figures.
  for (const DateTime &date : dates) {
    const DateTimeFields f = date.fields();
    const int quarter = f.month / 3;
    Earnings e;
    e.ticker = e.companyId = ticker;
    e.date = e.reportDate = date;
    e.createdAt = e.updatedAt = date.isBefore(today) ? date : today;
    e.period = QStringLiteral("Q%1").arg(quarter);
    e.fiscalYear = QString::number(f.year);
    e.fiscalQuarter = QString::number(quarter);
    e.estimatedEPS = round2(between(rng, -0.5, 5));
    e.estimatedRevenue = std::round(between(rng, 1e8, 1e11));
    // Both moves are drawn for coming reports as well, though only past ones use them. Otherwise
    // the figures of older reports would depend on how many lie ahead.
    const double epsMove = between(rng, -0.3, 0.5);
    const double revenueMove = between(rng, 0.95, 1.08);
    e.reportTime = unit(rng) < 0.5 ? QStringLiteral("bmo") : QStringLiteral("amc");
    if (date.isBefore(today)) {
      e.actualEPS = round2(*e.estimatedEPS + epsMove);
      e.epsSurprise = *e.actualEPS - *e.estimatedEPS;
      if (*e.estimatedEPS != 0) e.epsSurprisePercent = *e.epsSurprise / std::fabs(*e.estimatedEPS) * 100;
      e.actualRevenue = std::round(*e.estimatedRevenue * revenueMove);
      e.revenueSurprise = *e.actualRevenue - *e.estimatedRevenue;
      e.revenueSurprisePercent = *e.revenueSurprise / *e.estimatedRevenue * 100;
    }
    e.id = e.ticker + u'-' + e.date.toIso8601String();
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<Executive> MarketGenerator::executives(const QString &ticker, int count, const std::optional<QString> &ceo) const {
  std::mt19937 rng = rngFor(ticker, 11);
  std::vector<Executive> out;
  QSet<QString> names;
  for (int i = 0; i < count; ++i) {
    Executive e;
    e.ticker = e.companyId = ticker;
    // The draw always happens, so a given chief executive leaves the other
    // officers as they are without one.
    QString drawn = QStringLiteral("%1 %2").arg(QString::fromLatin1(kFirst[pick(rng, 8)]), QString::fromLatin1(kLast[pick(rng, 8)]));
    // Draws again while the name is taken. The lists give only 64 different names, so the limit
    // makes sure the loop ends, after which a repeated name is accepted.
    for (int attempt = 0; names.contains(drawn) && attempt < 64; ++attempt)
      drawn = QStringLiteral("%1 %2").arg(QString::fromLatin1(kFirst[pick(rng, 8)]), QString::fromLatin1(kLast[pick(rng, 8)]));
    e.name = i == 0 && ceo && !ceo->isEmpty() ? *ceo : drawn;
    // Stores the name really used, so that a given chief executive cannot appear a second time
    // among the later officers.
    names.insert(e.name);
    // Titles beyond the list repeat its later ones, never the chief executive.
    e.title = QString::fromLatin1(kTitles[i < kTitleCount ? i : 1 + (i - 1) % (kTitleCount - 1)]);
    e.id = ticker + u'_' + e.name;
    e.createdAt = e.updatedAt = DateTime::utc(2024, 1, 1);
    e.pay = static_cast<std::int64_t>(between(rng, 3e5, 3e7));
    e.currencyPay = QStringLiteral("USD");
    e.gender = unit(rng) < 0.5 ? QStringLiteral("female") : QStringLiteral("male");
    e.yearBorn = 1955 + pick(rng, 30);
    e.titleSince = DateTime::utc(2005 + pick(rng, 18), 1 + pick(rng, 12), 1);
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<EmployeeCount> MarketGenerator::employeeCounts(const QString &ticker, int years, int lastYear,
                                                           std::optional<std::int64_t> latest) const {
  std::mt19937 rng = rngFor(ticker, 12);
  std::vector<EmployeeCount> out;
  double count = between(rng, 500, 200000);
  // Replaces the drawn start only after the draw, so the yearly growth rates are the same with and
  // without a given figure. Zero or less counts as not given.
  if (latest && *latest > 0) count = double(*latest);
  for (int y = 0; y < years; ++y) {
    EmployeeCount e;
    e.id = QStringLiteral("%1-employees-%2").arg(ticker).arg(lastYear - y);
    e.ticker = ticker;
    e.createdAt = e.updatedAt = DateTime::utc(lastYear - y + 1, 3, 1);
    e.reportDate = DateTime::utc(lastYear - y + 1, 2, 20);
    e.periodEnd = DateTime::utc(lastYear - y, 12, 31);
    e.formType = QStringLiteral("10-K");
    e.employeeCount = static_cast<std::int64_t>(count);
    // Growth runs forward while the loop runs back: 1050 people after 5 % growth come from 1000.
    // The unrounded value is carried on, so rounding does not build up.
    const double previous = count / (1 + between(rng, -0.05, 0.15));
    e.previousYearCount = static_cast<std::int64_t>(previous);
    e.changePercent = round2((count - previous) / previous * 100);
    out.push_back(std::move(e));
    count = previous;
  }
  return out;
}

std::vector<EarningsEstimate> MarketGenerator::earningsEstimates(const QString &ticker, int years, int lastYear) const {
  std::mt19937 rng = rngFor(ticker, 14);
  std::vector<EarningsEstimate> out;
  // The years ahead go on from the company's last statement: its earnings
  // per share, revenue and net margin.
  const IncomeStatement last = incomeStatements(ticker, 1, lastYear).front();
  // The lower limits give a company with a loss a small positive start, from which growth by a
  // percentage still makes sense.
  double eps = std::max(0.05, last.eps.value_or(1.0));
  double revenue = std::max(1e6, last.totalRevenue.value_or(1e9));
  const double margin = std::clamp(last.netMargin.value_or(0.1), 0.02, 0.5);
  for (int y = 1; y <= years; ++y) {
    EarningsEstimate e;
    e.id = QStringLiteral("%1-estimate-FY%2").arg(ticker).arg(lastYear + y);
    e.ticker = ticker;
    e.createdAt = e.updatedAt = e.estimateDate = DateTime::utc(lastYear + 1, 2, 1);
    e.fiscalYear = lastYear + y;
    e.fiscalPeriod = QStringLiteral("FY");
    e.periodEndDate = DateTime::utc(lastYear + y, 12, 31);
    const double growth = between(rng, 0.0, 0.1);
    // Both figures compound from year to year. Earnings follow the revenue's growth within two
    // percentage points, so the margin drifts only slowly.
    eps *= 1 + growth + between(rng, -0.02, 0.02);
    revenue *= 1 + growth;
    e.epsEstimateAvg = round2(eps);
    e.epsEstimateHigh = round2(eps * 1.12);
    e.epsEstimateLow = round2(eps * 0.88);
    e.epsRevisionsCount = 10 + pick(rng, 30);
    // At least one below the total, so the upward and downward revisions always add up to the
    // count and at least one points down.
    e.epsRevisionsUp = pick(rng, static_cast<int>(*e.epsRevisionsCount));
    e.epsRevisionsDown = *e.epsRevisionsCount - *e.epsRevisionsUp;
    e.revenueEstimateAvg = std::round(revenue);
    e.revenueEstimateHigh = std::round(revenue * 1.06);
    e.revenueEstimateLow = std::round(revenue * 0.94);
    e.revenueRevisionsCount = 10 + pick(rng, 30);
    e.ebitdaEstimateAvg = std::round(revenue * between(rng, 0.15, 0.4));
    e.netIncomeEstimateAvg = std::round(revenue * margin * between(rng, 0.97, 1.03));
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<GrowthEstimate> MarketGenerator::growthEstimates(const QString &ticker, int years, int lastYear) const {
  std::mt19937 rng = rngFor(ticker, 15);
  std::vector<GrowthEstimate> out;
  for (int y = 1; y <= years; ++y) {
    GrowthEstimate g;
    g.id = QStringLiteral("%1-growth-FY%2").arg(ticker).arg(lastYear + y);
    g.ticker = ticker;
    g.createdAt = g.updatedAt = g.estimateDate = DateTime::utc(lastYear + 1, 2, 1);
    g.periodYear = lastYear + y;
    // These rates come from a stream of their own and are not derived from the yearly earnings
    // estimates.
    g.epsGrowthYoY = round2(between(rng, -0.1, 0.35));
    g.revenueGrowthYoY = round2(between(rng, -0.05, 0.25));
    g.netIncomeGrowthYoY = round2(between(rng, -0.1, 0.35));
    g.ebitdaGrowthYoY = round2(between(rng, -0.1, 0.3));
    g.longTermGrowthRate = round2(between(rng, 0.02, 0.2));
    g.longTermGrowthPeriodYears = 5;
    g.pegRatio = round2(between(rng, 0.5, 3.5));
    g.analystCount = 5 + pick(rng, 40);
    out.push_back(std::move(g));
  }
  return out;
}

std::vector<ExecutiveCompensation> MarketGenerator::executiveCompensation(const std::vector<Executive> &executives,
                                                                          int fiscalYear) const {
  std::vector<ExecutiveCompensation> out;
  for (std::size_t i = 0; i < executives.size(); ++i) {
    const Executive &e = executives[i];
    // The engine depends on the person, so the same officer gets the same shares of pay wherever
    // they stand in the list.
    std::mt19937 rng = rngFor(e.ticker + e.name, 16);
    ExecutiveCompensation c;
    c.id = QStringLiteral("%1-comp-%2-%3").arg(e.ticker).arg(fiscalYear).arg(i);
    c.createdAt = c.updatedAt = DateTime::utc(fiscalYear + 1, 4, 1);
    c.ticker = e.ticker;
    c.executiveName = e.name;
    c.executiveTitle = e.title;
    c.fiscalYear = fiscalYear;
    // The total is the officer's stated pay, or a million if there is none. The parts are separate
    // draws as shares of it and are not adjusted to add up to it.
    const double total = static_cast<double>(e.pay.value_or(1000000));
    c.salary = BigInt::fromDoubleTruncated(std::round(total * between(rng, 0.05, 0.2)));
    c.bonus = BigInt::fromDoubleTruncated(std::round(total * between(rng, 0, 0.15)));
    c.stockAwards = BigInt::fromDoubleTruncated(std::round(total * between(rng, 0.4, 0.7)));
    if (unit(rng) < 0.5) c.optionAwards = BigInt::fromDoubleTruncated(std::round(total * 0.05));
    c.otherCompensation = BigInt::fromDoubleTruncated(std::round(total * 0.01));
    c.totalCompensation = BigInt::fromDoubleTruncated(total).value_or(BigInt(0));
    c.compensationCurrency = e.currencyPay.value_or(QStringLiteral("USD"));
    // Goes by position, so the caller has to pass the highest officers first.
    c.isNamedExecutive = i < 5;
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<ShareMetrics> MarketGenerator::shareMetrics(const QString &ticker, int quarters, int lastYear) const {
  std::mt19937 rng = rngFor(ticker, 17);
  std::vector<ShareMetrics> out;
  double outstanding = between(rng, 5e7, 1.6e10);
  for (int q = 0; q < quarters; ++q) {
    const int year = lastYear - q / 4;
    const int quarter = 4 - q % 4;
    ShareMetrics m;
    m.ticker = ticker;
    m.id = QStringLiteral("%1-shares-%2Q%3").arg(ticker).arg(year).arg(quarter);
    // The 30th of March, June, September or December. The record counts as filed 30 days later.
    m.date = DateTime::utc(year, quarter * 3, 1).addDays(29);
    m.createdAt = m.updatedAt = m.date.addDays(30);
    m.periodType = QStringLiteral("QUARTER");
    m.outstanding = BigInt::fromDoubleTruncated(std::round(outstanding));
    const double floatShares = std::round(outstanding * between(rng, 0.8, 0.99));
    m.floatShares = BigInt::fromDoubleTruncated(floatShares);
    m.basicAverage = BigInt::fromDoubleTruncated(std::round(outstanding * 1.002));
    m.dilutedAverage = BigInt::fromDoubleTruncated(std::round(outstanding * 1.01));
    // Taken from the freely traded shares, so the short interest lies between 0.5 and 8 % of the
    // float and can never exceed it.
    const double shortShares = std::round(floatShares * between(rng, 0.005, 0.08));
    m.sharesShort = BigInt::fromDoubleTruncated(shortShares);
    m.shortRatio = round2(between(rng, 0.5, 6));
    m.shortPercentOfFloat = round2(shortShares / floatShares * 100);
    m.floatPercent = round2(floatShares / outstanding * 100);
    m.dataSource = QStringLiteral("sec-filings");
    out.push_back(std::move(m));
    // Steps back one quarter. Mostly the older count is the larger one, as if shares had been
    // bought back since.
    outstanding *= 1 + between(rng, -0.01, 0.02);
  }
  return out;
}

Json MarketGenerator::earningsSurpriseTrend(const QString &ticker, const std::vector<Earnings> &earnings) {
  Json records = Json::array();
  std::int64_t streak = 0;
  std::optional<bool> beating;
  for (const Earnings &e : earnings) {
    // A missing percentage counts as zero and therefore as a beat, so the list should hold only
    // reports that have been published.
    const double surprise = e.epsSurprisePercent.value_or(0.0);
    const bool beat = surprise >= 0;
    if (!beating) beating = beat;
    // The streak grows only while it equals the number of records already added, which means no
    // report has broken it so far. Beat, beat, miss, beat gives 2. The list must start with the
    // newest report.
    if (beat == *beating && streak == static_cast<std::int64_t>(records.size())) ++streak;
    // The fiscal end is found by taking back the 25 days which the earnings generators add to the
    // first of the month.
    records.push_back(Json{{"date", e.reportDate.toIso8601()},
                           {"fiscalDateEnding", e.date.addDays(-25).toIso8601()},
                           {"epsActual", e.actualEPS ? Json(*e.actualEPS) : Json(nullptr)},
                           {"epsEstimate", e.estimatedEPS ? Json(*e.estimatedEPS) : Json(nullptr)},
                           {"epsSurprise", e.epsSurprise ? Json(*e.epsSurprise) : Json(nullptr)},
                           {"epsSurprisePercent", e.epsSurprisePercent ? Json(round2(*e.epsSurprisePercent)) : Json(nullptr)},
                           {"revenueActual", e.actualRevenue ? Json(*e.actualRevenue) : Json(nullptr)},
                           {"revenueEstimate", e.estimatedRevenue ? Json(*e.estimatedRevenue) : Json(nullptr)},
                           {"status", beat ? "beat" : "miss"}});
  }
  // Without any report there is no direction to name, so the streak is null and not a run of
  // length zero.
  Json streakDoc = beating ? Json{{"type", *beating ? "beat" : "miss"}, {"length", streak}} : Json(nullptr);
  return Json{{"ticker", ticker.toStdString()}, {"streak", streakDoc}, {"records", records}};
}

Json MarketGenerator::ownerEarnings(const QString &ticker, int years, int lastYear) const {
  std::mt19937 rng = rngFor(ticker, 18);
  Json list = Json::array();
  for (int y = 0; y < years; ++y) {
    const double netIncome = std::round(between(rng, -1e9, 9e10));
    const double depreciation = std::round(std::fabs(netIncome) * between(rng, 0.05, 0.2));
    // Negative like in the cash flow statement, so it is added in the sum below, while the change
    // in working capital is subtracted: 100 + 10 + 1 - 20 - 3 gives 88.
    const double capex = -std::round(std::fabs(netIncome) * between(rng, 0.05, 0.3));
    const double workingCapital = std::round(netIncome * between(rng, -0.05, 0.05));
    const double other = std::round(netIncome * between(rng, -0.02, 0.02));
    list.push_back(Json{{"date", DateTime::utc(lastYear - y, 12, 31).toIso8601()},
                        {"periodType", "FY"},
                        {"fiscalYear", lastYear - y},
                        {"fiscalPeriod", "FY"},
                        {"ownerEarnings", netIncome + depreciation + other + capex - workingCapital},
                        {"components",
                         {{"netIncome", netIncome},
                          {"depreciationAmortization", depreciation},
                          {"otherNonCashItems", other},
                          {"capitalExpenditures", capex},
                          {"changeInWorkingCapital", workingCapital}}}});
  }
  return list;
}

// Read from the same statements the tabs draw: the next quarterly payment a
// quarter of the grown dividend, the streak the years of rising dividends,
// the five-year growth rate and the safety figures those of the latest year
// (fractions, as the backend sends them). A company that pays no dividend
// has no insights (an empty document).
Json MarketGenerator::dividendInsights(const QString &ticker, const DateTime &now, std::optional<int> lastFiscalYear) const {
  // The growth rate reads the sixth entry and the yearly totals the first five, so fewer than six
  // years would read past the end.
  constexpr int kYears = 10;
  const int year = static_cast<int>(now.toUtc().fields().year);
  const int lastYear = lastFiscalYear.value_or(year - 1);
  const std::vector<IncomeStatement> income = incomeStatements(ticker, kYears, lastYear);
  const std::vector<CashFlowStatement> cash = cashFlowStatements(ticker, kYears, lastYear);
  const IncomeStatement &latest = income.front();
  const CashFlowStatement &latestCash = cash.front();
  const double paid = std::fabs(latestCash.dividendsPaid.value_or(0));
  // Also keeps the divisions by `paid` further down away from zero.
  if (!latest.dividendPerShare || paid <= 0) return Json::object();
  std::mt19937 rng = rngFor(ticker, 19);
  const double dividend = *latest.dividendPerShare;
  const double older = income[5].dividendPerShare.value_or(dividend);
  // Five yearly steps lie between the two dividends, hence the fifth root: from 0.78 to 1.00 is
  // about 5.1 % a year.
  const double cagr = older > 0 ? std::pow(dividend / older, 1.0 / 5) - 1 : 0;
  int streak = 0;
  // Requires a real rise each year. As dividends are rounded to cents, two small neighbouring
  // years can be equal, and that ends the streak.
  while (streak + 1 < kYears && income[static_cast<std::size_t>(streak)].dividendPerShare.value_or(0) >
                                    income[static_cast<std::size_t>(streak + 1)].dividendPerShare.value_or(0))
    ++streak;
  // Ten years hold nine comparisons. If all of them rise, the true start lies before the data, so
  // up to 15 more years are added and the result is 9 to 24.
  if (streak + 1 == kYears) streak += pick(rng, 16);
  // A dividend of 4.00 growing by 5 % makes a quarterly payment of 1.05. At least one cent is
  // paid.
  const double quarterly = std::max(0.01, round2(dividend * (1 + cagr) / 4));
  const DateTime exDate = now.toUtc().addDays(5 + pick(rng, 60));
  Json totals = Json::array();
  for (int y = 0; y < 5; ++y) {
    totals.push_back(Json{{"year", lastYear - y}, {"totalDividend", income[static_cast<std::size_t>(y)].dividendPerShare.value_or(0)}});
  }
  const double netIncome = latest.netIncome.value_or(0);
  const double cap = statementScale(companyFor(ticker)).cap;
  const auto round4 = [](double v) { return std::round(v * 1e4) / 1e4; };
  // Coverage and payout are inverse to each other: earnings three times the dividend give 3 and
  // 0.3333. The yield divides by a market cap that has a lower limit of a million.
  Json safety{{"dividendCoverage", round4(netIncome / paid)},
              {"fcfYield", round4(latestCash.freeCashFlow.value_or(0) / cap)},
              {"dividendPayoutRatio", netIncome != 0 ? Json(round4(paid / netIncome)) : Json(nullptr)}};
  return Json{{"ticker", ticker.toStdString()},
              {"nextDividend",
               {{"exDividendDate", exDate.toIso8601()},
                {"paymentDate", exDate.addDays(14).toIso8601()},
                {"amount", quarterly},
                {"recordDate", exDate.addDays(1).toIso8601()},
                {"declarationDate", exDate.addDays(-30).toIso8601()}}},
              {"growthStreakYears", streak},
              {"dividendCagr5y", round4(cagr)},
              {"safetyMetrics", safety},
              {"annualTotals", totals}};
}

Json MarketGenerator::riskMetrics(const QString &ticker, const std::vector<Candle> &candles, int window) {
  // The variance divides by `window` - 1, so two is the least that works. The document reports the
  // corrected value.
  window = std::max(2, window);
  Json series = Json::array();
  double peak = 0, maxDrawdown = 0, drawdown = 0, volatility = 0;
  std::vector<double> returns;
  for (std::size_t i = 0; i < candles.size(); ++i) {
    const double close = candles[i].close;
    // The candles must be ordered oldest first, because the peak may only know the past. A close
    // of 90 after a peak of 120 is a drawdown of -0.25.
    peak = std::max(peak, close);
    drawdown = peak > 0 ? close / peak - 1 : 0;
    maxDrawdown = std::min(maxDrawdown, drawdown);
    // A day after a close of zero or less adds no return, since the logarithm of the ratio would
    // not be defined.
    if (i > 0 && candles[i - 1].close > 0) returns.push_back(std::log(close / candles[i - 1].close));
    Json point{{"date", candles[i].date.toIso8601()}, {"close", close}, {"drawdown", std::round(drawdown * 1e4) / 1e4}};
    // A window of 20 needs 20 returns, so the first value appears at the 21st candle and earlier
    // points carry null.
    if (returns.size() >= static_cast<std::size_t>(window)) {
      double mean = 0, squares = 0;
      for (std::size_t k = returns.size() - static_cast<std::size_t>(window); k < returns.size(); ++k) mean += returns[k];
      mean /= window;
      for (std::size_t k = returns.size() - static_cast<std::size_t>(window); k < returns.size(); ++k) {
        squares += (returns[k] - mean) * (returns[k] - mean);
      }
      // The sample deviation of daily returns is scaled to a year: 0.01 a day becomes about 0.159.
      // If no window ever fills, the summary keeps the starting value of 0.
      volatility = std::sqrt(squares / (window - 1)) * std::sqrt(252.0);
      point["rollingVolatility"] = std::round(volatility * 1e4) / 1e4;
    } else {
      point["rollingVolatility"] = nullptr;
    }
    series.push_back(point);
  }
  Json period = candles.empty() ? Json(nullptr)
                                : Json{{"startDate", candles.front().date.toIso8601()}, {"endDate", candles.back().date.toIso8601()}};
  return Json{{"ticker", ticker.toStdString()},
              {"window", window},
              {"period", period},
              {"series", series},
              {"summary",
               {{"maxDrawdown", std::round(maxDrawdown * 1e4) / 1e4},
                {"currentDrawdown", std::round(drawdown * 1e4) / 1e4},
                {"currentVolatility", std::round(volatility * 1e4) / 1e4}}}};
}

Json MarketGenerator::forwardValuation(const QString &ticker) const {
  std::mt19937 rng = rngFor(ticker, 20);
  const double price = round2(between(rng, 5, 900));
  const double eps = round2(between(rng, 0.2, 25));
  const double growth = round2(between(rng, 1, 30));
  // Neither divisor can be zero, as the ranges above start at 0.2 and 1. A price of 100 with
  // earnings of 5 gives 20, and with growth of 10 a PEG of 2. The price is drawn here and is not
  // the company's quote.
  const double pe = round2(price / eps);
  return Json{{"ticker", ticker.toStdString()},
              {"price", price},
              {"priceDate", DateTime::utc(2024, 6, 3).toIso8601()},
              {"forwardEps", eps},
              {"forwardPe", pe},
              {"forwardPeg", round2(pe / growth)},
              {"growthRatePercent", growth},
              {"estimate", {{"fiscalYear", 2025}, {"periodEndDate", "2025-12-31T00:00:00.000Z"}, {"estimateDate", "2024-06-01T00:00:00.000Z"}}},
              {"growthEstimate", {{"periodYear", 2025}, {"estimateDate", "2024-06-01T00:00:00.000Z"}}}};
}

Json MarketGenerator::etfHoldings(const QString &etf, int count) const {
  std::mt19937 rng = rngFor(etf, 21);
  Json list = Json::array();
  double weight = between(rng, 5, 9);
  // A fund holds the large listed companies an investor knows first (each
  // fund from its own one of the largest few), then smaller generated ones.
  static const std::vector<const KnownCompany *> large = [] {
    std::vector<const KnownCompany *> out;
    for (const KnownCompany &k : knownCompanies())
      if (k.price > 0 && k.marketCapBillions >= 1) out.push_back(&k);
    return out;
  }();
  // Starts at one of the four largest, so that different funds do not all have the same top
  // holding.
  const std::size_t first = large.empty() ? 0 : std::size_t(pick(rng, std::min(4, int(large.size()))));
  for (int i = 0; i < count; ++i) {
    // The remainder wraps round, so with a start of 2 the two largest come last among the known
    // ones. After these the generated companies follow from index 0.
    const Company c = std::size_t(i) < large.size() ? companyFor(QString::fromLatin1(large[(first + std::size_t(i)) % large.size()]->ticker))
                                                    : company(i - int(large.size()));
    // The first three quarters count as matched: of 10 holdings, 7. The valuation is drawn for the
    // others as well, so that the later weights do not depend on it.
    const bool matched = i < count * 3 / 4;
    const double marketValue = std::round(weight * between(rng, 1e7, 5e7));
    const double upside = round2(between(rng, -40, 60));
    Json valuation{{"status", upside > 15 ? "UNDERVALUED" : upside < -15 ? "OVERVALUED" : "FAIR"}, {"upsidePct", upside}};
    list.push_back(Json{{"ticker", c.ticker.toStdString()},
                        {"matchedTicker", matched ? Json(c.ticker.toStdString()) : Json(nullptr)},
                        {"matchedIsEtf", matched && c.isEtf},
                        {"name", c.name.toStdString()},
                        {"weightPercentage", round2(weight)},
                        {"marketValue", marketValue},
                        {"country", c.country ? Json(c.country->toStdString()) : Json(nullptr)},
                        {"sector", c.sector ? Json(c.sector->toStdString()) : Json(nullptr)},
                        {"industry", c.industry ? Json(c.industry->toStdString()) : Json(nullptr)},
                        {"valuation", matched ? valuation : Json(nullptr)}});
    // Each weight is 3 to 25 % smaller than the one before, so the list comes out sorted. The
    // weights are not scaled to add up to 100.
    weight *= between(rng, 0.75, 0.97);
  }
  return list;
}

Json MarketGenerator::etfExposure(const QString &etf) const {
  std::mt19937 rng = rngFor(etf, 22);
  // Turns random weights into percentages of their sum: 2, 3 and 5 become 20, 30 and 50. `n` must
  // not exceed the length of the list of names.
  const auto shares = [&](auto names, std::size_t n) {
    std::vector<double> weights;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += weights.emplace_back(between(rng, 1, 10));
    Json list = Json::array();
    for (std::size_t i = 0; i < n; ++i) {
      list.push_back(Json{{"label", names[i]}, {"percentage", round2(weights[i] / sum * 100)}});
    }
    return list;
  };
  Json countries = Json::array();
  for (const char *code : {"US", "GB", "DE", "JP"}) {
    // Each country is drawn alone and not scaled, unlike the sectors and industries, so these need
    // not add up to 100.
    const double p = round2(between(rng, 2, 60));
    countries.push_back(Json{{"key", code}, {"label", code}, {"value", p}, {"percentage", p}, {"country", code}});
  }
  return Json{{"companies", Json::array()},
              {"sectors", shares(kSectors, 6)},
              {"countries", countries},
              {"industries", shares(kIndustries, 5)}};
}

CompanyVolatilityData MarketGenerator::volatilityData(const QString &ticker) const {
  std::mt19937 rng = rngFor(ticker, 13);
  CompanyVolatilityData d;
  d.id = d.ticker = ticker;
  d.createdAt = d.updatedAt = DateTime::utc(2024, 1, 1);
  const double scale = between(rng, 0.5, 2);
  // Nineteen percentiles from 5 to 95. The jump grows in a straight line with `p`, so a higher
  // percentile never has a smaller jump: at a scale of 1 the 50th is 0.01 + 0.1 = 0.11.
  for (int p = 5; p <= 95; p += 5) {
    const double base = 0.01 + 0.002 * p * scale;
    const auto jump = [](double v) { return std::round(v * 10000) / 10000; };
    d.priceJumps50Positive.set(p, jump(base));
    d.priceJumps50Negative.set(p, jump(base * 0.95));
    d.priceJumps100Positive.set(p, jump(base * 1.4));
    d.priceJumps100Negative.set(p, jump(base * 1.35));
  }
  d.currentBollingerUpper = round2(between(rng, 100, 120));
  // Middle and lower band are fixed shares of the upper one, which keeps the three in order: 110,
  // 104.5 and 99.
  d.currentBollingerMiddle = round2(*d.currentBollingerUpper * 0.95);
  d.currentBollingerLower = round2(*d.currentBollingerUpper * 0.9);
  d.isMarketOpen = true;
  return d;
}

Json MarketGenerator::volatilityDocument(const QString &ticker) const {
  const CompanyVolatilityData d = volatilityData(ticker);
  // Goes through the record's own JSON so that the percentiles have the same form in both
  // documents.
  Json doc = d.toJson();
  Json out = Json::object();
  out["ticker"] = doc["ticker"];
  out["percentiles"] = doc["percentiles"];
  // The band history ends at the record's current values.
  Json bands = Json::array();
  // Runs from the oldest entry to the newest with factors of 0.98, 0.99 and 1, so the last entry
  // equals the current bands.
  for (int back = 2; back >= 0; --back) {
    const double drift = 1 - 0.01 * back;
    bands.push_back(Json{{"upper", round2(*d.currentBollingerUpper * drift)},
                         {"middle", round2(*d.currentBollingerMiddle * drift)},
                         {"lower", round2(*d.currentBollingerLower * drift)}});
  }
  out["bb"] = bands;
  out["is_market_open"] = *d.isMarketOpen;
  return out;
}

}  // namespace tarvolo::demo
