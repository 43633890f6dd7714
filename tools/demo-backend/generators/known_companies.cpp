/*
 * Answers lookups by ticker from two tables compiled into the program: one of company profiles and
 * a smaller one of listing dates. Each lookup scans its table from the front and reports a missing
 * ticker by null or an empty optional, never by a placeholder value. The price lookup goes through
 * the profile lookup, so the two cannot disagree, while the dates are matched on their own and may
 * be absent for a company that has a profile. Nothing is changed after start, so the functions can
 * be called in any order and from several threads.
 */
#include "generators/known_companies.h"

#include <array>

namespace tarvolo::demo {

namespace {

// Largest first. Prices and capitalisations are round figures of the right
// size, not quotes of any day.
constexpr std::array<KnownCompany, 34> kKnown{{
    {"AAPL", "Apple Inc.", "NASDAQ", "US", "USD", "Technology", "Consumer Electronics", 228.0, 3450, 164000, "Tim Cook",
     "Cupertino", "CA", "https://www.apple.com", true, true, true,
     "Apple Inc. designs, manufactures and markets smartphones, personal computers, tablets, wearables and accessories, and "
     "sells a range of related services. Its products include iPhone, Mac, iPad, Apple Watch and AirPods, and its services "
     "include the App Store, Apple Music, iCloud and Apple Pay."},
    {"MSFT", "Microsoft Corporation", "NASDAQ", "US", "USD", "Technology", "Software - Infrastructure", 415.0, 3090, 228000,
     "Satya Nadella", "Redmond", "WA", "https://www.microsoft.com", true, true, true,
     "Microsoft Corporation develops and supports software, services, devices and solutions worldwide. Its segments cover "
     "productivity and business processes (Office, LinkedIn, Dynamics), intelligent cloud (Azure, server products) and more "
     "personal computing (Windows, Xbox, Surface, Bing)."},
    {"NVDA", "NVIDIA Corporation", "NASDAQ", "US", "USD", "Technology", "Semiconductors", 122.0, 2990, 29600, "Jensen Huang",
     "Santa Clara", "CA", "https://www.nvidia.com", true, true, true,
     "NVIDIA Corporation designs graphics processors, data-center accelerators and networking for gaming, professional "
     "visualisation, artificial intelligence and automotive computing, together with the software platforms that run on them."},
    {"GOOGL", "Alphabet Inc.", "NASDAQ", "US", "USD", "Communication Services", "Internet Content & Information", 170.0, 2090,
     181000, "Sundar Pichai", "Mountain View", "CA", "https://abc.xyz", true, true, false,
     "Alphabet Inc. is the holding company of Google, whose search, advertising, YouTube, Android, Chrome and Google Cloud "
     "businesses serve users and advertisers worldwide, and of other ventures such as Waymo and Verily."},
    {"AMZN", "Amazon.com, Inc.", "NASDAQ", "US", "USD", "Consumer Cyclical", "Internet Retail", 186.0, 1950, 1551000,
     "Andy Jassy", "Seattle", "WA", "https://www.amazon.com", true, true, true,
     "Amazon.com, Inc. sells consumer products and subscriptions through its online and physical stores, offers seller and "
     "advertising services, and provides cloud computing through Amazon Web Services."},
    {"META", "Meta Platforms, Inc.", "NASDAQ", "US", "USD", "Communication Services", "Internet Content & Information", 560.0,
     1420, 72400, "Mark Zuckerberg", "Menlo Park", "CA", "https://about.meta.com", true, true, false,
     "Meta Platforms, Inc. builds technologies that help people connect and share, including Facebook, Instagram, Messenger "
     "and WhatsApp, and develops virtual and augmented reality products through Reality Labs."},
    {"BRK.B", "Berkshire Hathaway Inc. Class B", "NYSE", "US", "USD", "Financial Services", "Insurance - Diversified", 455.0,
     980, 396500, "Warren Buffett", "Omaha", "NE", "https://www.berkshirehathaway.com", true, false, false,
     "Berkshire Hathaway Inc. is a holding company whose subsidiaries are engaged in insurance and reinsurance, freight rail, "
     "utilities and energy, manufacturing, services and retailing, alongside a large portfolio of listed equities."},
    {"TSLA", "Tesla, Inc.", "NASDAQ", "US", "USD", "Consumer Cyclical", "Auto Manufacturers", 250.0, 800, 140500, "Elon Musk",
     "Austin", "TX", "https://www.tesla.com", true, true, false,
     "Tesla, Inc. designs, manufactures and sells electric vehicles and energy generation and storage systems, and offers "
     "related services such as charging, insurance and software upgrades."},
    {"WMT", "Walmart Inc.", "NYSE", "US", "USD", "Consumer Defensive", "Discount Stores", 80.0, 645, 2100000, "Doug McMillon",
     "Bentonville", "AR", "https://www.walmart.com", true, false, true,
     "Walmart Inc. operates supercenters, discount stores, warehouse clubs (Sam's Club) and e-commerce sites selling "
     "groceries and general merchandise in the United States and internationally."},
    {"JPM", "JPMorgan Chase & Co.", "NYSE", "US", "USD", "Financial Services", "Banks - Diversified", 220.0, 625, 316000,
     "Jamie Dimon", "New York", "NY", "https://www.jpmorganchase.com", true, false, true,
     "JPMorgan Chase & Co. is a financial holding company providing consumer and community banking, corporate and investment "
     "banking, commercial banking, and asset and wealth management."},
    {"V", "Visa Inc.", "NYSE", "US", "USD", "Financial Services", "Credit Services", 280.0, 560, 28800, "Ryan McInerney",
     "San Francisco", "CA", "https://www.visa.com", true, false, true,
     "Visa Inc. operates a global payments network that processes card and digital transactions between consumers, merchants, "
     "financial institutions and governments."},
    {"UNH", "UnitedHealth Group Incorporated", "NYSE", "US", "USD", "Healthcare", "Healthcare Plans", 560.0, 515, 440000,
     "Andrew Witty", "Minnetonka", "MN", "https://www.unitedhealthgroup.com", true, false, true,
     "UnitedHealth Group Incorporated offers health benefit plans through UnitedHealthcare and health services, pharmacy care "
     "and data analytics through Optum."},
    {"XOM", "Exxon Mobil Corporation", "NYSE", "US", "USD", "Energy", "Oil & Gas Integrated", 115.0, 510, 62000,
     "Darren Woods", "Spring", "TX", "https://corporate.exxonmobil.com", true, false, false,
     "Exxon Mobil Corporation explores for and produces crude oil and natural gas, and manufactures and sells petroleum "
     "products, chemicals and specialty products worldwide."},
    {"MA", "Mastercard Incorporated", "NYSE", "US", "USD", "Financial Services", "Credit Services", 495.0, 460, 33400,
     "Michael Miebach", "Purchase", "NY", "https://www.mastercard.com", true, false, false,
     "Mastercard Incorporated runs a global payments network connecting consumers, financial institutions, merchants and "
     "governments, and offers value-added services such as fraud prevention and analytics."},
    {"PG", "The Procter & Gamble Company", "NYSE", "US", "USD", "Consumer Defensive", "Household & Personal Products", 168.0, 395,
     108000, "Jon Moeller", "Cincinnati", "OH", "https://us.pg.com", true, false, true,
     "The Procter & Gamble Company makes and sells branded consumer packaged goods in beauty, grooming, health care, fabric and "
     "home care, and baby, feminine and family care."},
    {"HD", "The Home Depot, Inc.", "NYSE", "US", "USD", "Consumer Cyclical", "Home Improvement Retail", 395.0, 390, 465000,
     "Ted Decker", "Atlanta", "GA", "https://www.homedepot.com", true, false, true,
     "The Home Depot, Inc. operates home improvement stores selling building materials, home improvement products, lawn and "
     "garden supplies and décor, and offers installation and rental services."},
    {"JNJ", "Johnson & Johnson", "NYSE", "US", "USD", "Healthcare", "Drug Manufacturers - General", 160.0, 385, 131900,
     "Joaquin Duato", "New Brunswick", "NJ", "https://www.jnj.com", true, false, true,
     "Johnson & Johnson researches, develops and sells pharmaceuticals in immunology, oncology and neuroscience, and medical "
     "technology for surgery, orthopaedics and vision."},
    {"BAC", "Bank of America Corporation", "NYSE", "US", "USD", "Financial Services", "Banks - Diversified", 40.0, 310, 213000,
     "Brian Moynihan", "Charlotte", "NC", "https://www.bankofamerica.com", true, false, false,
     "Bank of America Corporation provides banking, investing, asset management and other financial products to individuals, "
     "businesses and institutions in the United States and abroad."},
    {"NFLX", "Netflix, Inc.", "NASDAQ", "US", "USD", "Communication Services", "Entertainment", 700.0, 300, 13000,
     "Ted Sarandos", "Los Gatos", "CA", "https://www.netflix.com", true, true, false,
     "Netflix, Inc. offers a subscription streaming service of series, films and games in many genres and languages, much of "
     "it produced by the company itself."},
    {"KO", "The Coca-Cola Company", "NYSE", "US", "USD", "Consumer Defensive", "Beverages - Non-Alcoholic", 70.0, 300, 79100,
     "James Quincey", "Atlanta", "GA", "https://www.coca-colacompany.com", true, false, true,
     "The Coca-Cola Company makes and markets sparkling soft drinks, water, sports drinks, juices, dairy, coffee and tea "
     "through a worldwide network of bottling partners."},
    {"CVX", "Chevron Corporation", "NYSE", "US", "USD", "Energy", "Oil & Gas Integrated", 150.0, 275, 45600, "Mike Wirth",
     "Houston", "TX", "https://www.chevron.com", true, false, true,
     "Chevron Corporation produces crude oil and natural gas, and refines, markets and transports fuels, lubricants and "
     "petrochemicals worldwide."},
    {"CRM", "Salesforce, Inc.", "NYSE", "US", "USD", "Technology", "Software - Application", 275.0, 265, 72700, "Marc Benioff",
     "San Francisco", "CA", "https://www.salesforce.com", true, false, true,
     "Salesforce, Inc. provides customer relationship management software and applications for sales, service, marketing, "
     "commerce and analytics, delivered from the cloud."},
    {"AMD", "Advanced Micro Devices, Inc.", "NASDAQ", "US", "USD", "Technology", "Semiconductors", 155.0, 250, 26000, "Lisa Su",
     "Santa Clara", "CA", "https://www.amd.com", true, true, false,
     "Advanced Micro Devices, Inc. designs processors, graphics chips and adaptive computing products for data centers, "
     "personal computers, gaming consoles and embedded systems."},
    {"PEP", "PepsiCo, Inc.", "NASDAQ", "US", "USD", "Consumer Defensive", "Beverages - Non-Alcoholic", 170.0, 235, 318000,
     "Ramon Laguarta", "Purchase", "NY", "https://www.pepsico.com", true, true, false,
     "PepsiCo, Inc. makes, markets and sells beverages and convenient foods, including Pepsi, Gatorade, Lay's, Doritos and "
     "Quaker, in more than 200 countries."},
    {"ADBE", "Adobe Inc.", "NASDAQ", "US", "USD", "Technology", "Software - Application", 510.0, 225, 29900,
     "Shantanu Narayen", "San Jose", "CA", "https://www.adobe.com", true, true, false,
     "Adobe Inc. offers software for creating, managing and delivering digital content and experiences, including Creative "
     "Cloud, Document Cloud and Acrobat, and the Experience Cloud for marketing."},
    {"DIS", "The Walt Disney Company", "NYSE", "US", "USD", "Communication Services", "Entertainment", 95.0, 172, 233000,
     "Bob Iger", "Burbank", "CA", "https://thewaltdisneycompany.com", true, false, true,
     "The Walt Disney Company is an entertainment company with film and television studios, streaming services such as "
     "Disney+ and Hulu, sports networks including ESPN, and theme parks, resorts and cruise lines."},
    {"CAT", "Caterpillar Inc.", "NYSE", "US", "USD", "Industrials", "Farm & Heavy Construction Machinery", 350.0, 170, 113200,
     "Jim Umpleby", "Irving", "TX", "https://www.caterpillar.com", true, false, true,
     "Caterpillar Inc. manufactures construction and mining equipment, off-highway diesel and natural gas engines, industrial "
     "gas turbines and diesel-electric locomotives."},
    {"PFE", "Pfizer Inc.", "NYSE", "US", "USD", "Healthcare", "Drug Manufacturers - General", 29.0, 165, 88000, "Albert Bourla",
     "New York", "NY", "https://www.pfizer.com", true, false, false,
     "Pfizer Inc. discovers, develops, makes and sells medicines and vaccines in areas such as oncology, internal medicine, "
     "inflammation and immunology, and rare diseases."},
    {"NKE", "NIKE, Inc.", "NYSE", "US", "USD", "Consumer Cyclical", "Footwear & Accessories", 82.0, 123, 79400, "Elliott Hill",
     "Beaverton", "OR", "https://www.nike.com", true, false, true,
     "NIKE, Inc. designs, develops and sells athletic footwear, apparel, equipment and accessories under the Nike, Jordan and "
     "Converse brands."},
    {"BA", "The Boeing Company", "NYSE", "US", "USD", "Industrials", "Aerospace & Defense", 165.0, 102, 171000, "Kelly Ortberg",
     "Arlington", "VA", "https://www.boeing.com", true, false, true,
     "The Boeing Company designs, manufactures and services commercial airplanes, military aircraft, satellites, missile "
     "defence and space systems."},
    {"INTC", "Intel Corporation", "NASDAQ", "US", "USD", "Technology", "Semiconductors", 22.0, 95, 124800, "Lip-Bu Tan",
     "Santa Clara", "CA", "https://www.intel.com", true, true, false,
     "Intel Corporation designs and manufactures processors and other semiconductors for personal computers, data centers and "
     "networks, and offers contract chip manufacturing through Intel Foundry."},
    {"PYPL", "PayPal Holdings, Inc.", "NASDAQ", "US", "USD", "Financial Services", "Credit Services", 70.0, 72, 27200,
     "Alex Chriss", "San Jose", "CA", "https://www.paypal.com", true, true, false,
     "PayPal Holdings, Inc. operates a digital payments platform, including PayPal, Venmo and Braintree, that lets consumers "
     "and merchants send and receive payments online and in person."},
    {"NOSTMT", "Nostatement Holdings Ltd.", "NYSE", "US", "USD", "Industrials", "Conglomerates", 14.0, 1.2, 850, "Dana Reyes",
     "Wilmington", "DE", "https://www.nostmt.example", false, false, false,
     "Nostatement Holdings Ltd. is a small industrial conglomerate with interests in packaging, components and logistics; it "
     "has not filed financial statements yet."},
    {"NOPRC", "Noprice Acquisition Corp.", "NASDAQ", "US", "USD", "Financial Services", "Shell Companies", 10.0, 0.3, 4,
     "Sam Ortiz", "New York", "NY", "https://www.noprc.example", false, false, false,
     "Noprice Acquisition Corp. is a blank-check company formed to merge with an operating business; its shares do not trade "
     "yet."},
}};

}  // namespace

// The view points into a constant array that lives as long as the program, so it can be kept and
// its elements' addresses stored, as the fund holdings do. The array's size is written out by
// hand: one initialiser too many does not compile, but one too few leaves a last entry with null
// texts and a zero price, so a new company needs both its row and a new count. Rows must stay
// ordered by capitalisation, because the fund holdings start from one of the first four and run on
// in this order.
std::span<const KnownCompany> knownCompanies() { return kKnown; }

// The comparison is exact and case-sensitive: "AAPL" is found, "aapl" is not, and the class B
// share needs its dot, as in "BRK.B". The pointer leads into the constant table, so the caller
// must not delete it and may keep it, but has to test it before use. The company generator relies
// on null to tell an invented company, whose drawn profile stands, from a known one, whose profile
// is overwritten.
const KnownCompany *knownCompany(const QString &ticker) {
  // The scan stops at the first match, so a second row with the same ticker would never be seen.
  // Thirty-four short comparisons cost little beside building a company, so there is no index to
  // keep in step with the table. The loop variable is a reference on purpose: the address returned
  // must be that of the table's element, as the address of a copy would dangle once the function
  // returns.
  for (const KnownCompany &known : kKnown)
    if (ticker == QLatin1String(known.ticker)) return &known;
  // Reached for invented tickers such as AAA and also for the index funds such as SPY, which the
  // market generator keeps in a table of its own.
  return nullptr;
}

// An empty result has two meanings that the caller cannot tell apart here: the ticker has no
// profile at all, or it has one but no date in this table. Twenty-two of the thirty-four profiles
// have a date; JPM and XOM are among those that do not. The company generator asks only after it
// has found a profile, so for it an empty result means that the listing date must be cleared
// instead of leaving the drawn one.
std::optional<QDate> knownCompanyListingDate(const QString &ticker) {
  // The first day of trading of the listing the ticker names, where it is
  // well documented; the older listings are left without one.
  static constexpr struct {
    // The same spelling as in the profile table is needed, since nothing checks one table against
    // the other. A row whose ticker has no profile would still be found here, though the company
    // generator would never ask for it.
    const char *ticker;
    // Year, month and day are kept as plain numbers so that the whole table stays a compile-time
    // constant; a QDate is built only for the row that matches. Months count from 1, so {"AAPL",
    // 1980, 12, 12} is 12 December 1980. An impossible day such as 31 June would not be rejected
    // here: it would come back as an invalid QDate inside a filled optional.
    int year, month, day;
  } kListed[] = {
      {"AAPL", 1980, 12, 12}, {"MSFT", 1986, 3, 13},  {"NVDA", 1999, 1, 22},  {"GOOGL", 2004, 8, 19},
      {"AMZN", 1997, 5, 15},  {"META", 2012, 5, 18},  {"BRK.B", 1996, 5, 9},  {"TSLA", 2010, 6, 29},
      {"WMT", 1970, 10, 1},   {"V", 2008, 3, 19},     {"UNH", 1984, 10, 17},  {"MA", 2006, 5, 25},
      {"HD", 1981, 9, 22},    {"JNJ", 1944, 9, 25},   {"NFLX", 2002, 5, 23},  {"KO", 1919, 9, 5},
      {"CRM", 2004, 6, 23},   {"ADBE", 1986, 8, 20},  {"DIS", 1957, 11, 12},  {"NKE", 1980, 12, 2},
      {"INTC", 1971, 10, 13}, {"PYPL", 2015, 7, 20},
  };
  // The result is a calendar day without time or zone. The company generator turns it into noon
  // UTC, so "V" becomes 19 March 2008 at 12:00 there. As in the profile lookup, the first matching
  // row wins and case counts.
  for (const auto &l : kListed)
    if (ticker == QLatin1String(l.ticker)) return QDate(l.year, l.month, l.day);
  // An empty optional is used here, not an invalid QDate, so that a caller can test for absence
  // without knowing Qt's own notion of an invalid date.
  return std::nullopt;
}

// The price is copied out, so the result does not depend on the table. It is the same figure the
// company generator uses as the current price of that ticker, which lets generators elsewhere
// price a trade near the quote without building a whole company, which would also walk a year of
// prices.
std::optional<double> knownCompanyPrice(const QString &ticker) {
  const KnownCompany *known = knownCompany(ticker);
  // Absence has to stay distinct from a price of zero, as a caller may divide by the result or
  // scale by it. Index funds end here as well: SPY has a price in the market generator but no
  // profile in this table, so a caller that needs both kinds must handle the empty case.
  if (!known) return std::nullopt;
  // For KO this gives 70.0, in the currency of the same profile. All the profiles here are in US
  // dollars, so no conversion takes place, but a row in another currency would need its callers to
  // look at that field too.
  return known->price;
}

}  // namespace tarvolo::demo
