#pragma once

#include "features/company/company_details/models/company_historical_data.h"
#include "models/company/company_model.h"
#include "models/market/candle_model.h"

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace tarvolo {

// The nine tabs of the company details screen, in order.
inline constexpr int kCompanyDetailTabCount = 9;
const QStringList &companyDetailTabTitles();
// The key (object name) of a tab's body: "info_tab", "valuation_tab", ...
QString companyDetailTabKey(int index);

// The body of tab `index` for `company`, with the screen's daily candles for
// the tabs that chart them; an index outside 0..8 gives the Info tab with no
// candles. Each body creates its own state holder and loads its own data.
QWidget *buildTabContent(int index, const Company &company, const std::vector<Candle> &candles, QWidget *parent);
// The same with the annual statements the page holds, handed to the Balance
// Sheet and Cash Flow tabs so that they do not ask for them again (empty
// lists: the tab asks itself).
QWidget *buildTabContent(int index, const Company &company, const std::vector<Candle> &candles,
                         const CompanyHistoricalData &held, QWidget *parent);
// Hands a newer company record and candles to a body that buildTabContent
// made for `index`: the body shows them in place, its holder and its loads
// stay. A body of another kind is left alone.
void updateTabContent(int index, QWidget *body, const Company &company, const std::vector<Candle> &candles);

// The plain body of a tab that is not built yet: "<Title> tab", centred.
QWidget *tabStandIn(int index, QWidget *parent);

}  // namespace tarvolo
