/*
 * Builds a scrollable column of company detail widgets from literal values. Nothing is stored or
 * loaded: each call creates a new widget tree and returns its scroll area, with the rows in the
 * order they are added.
 */
#include "company_details_gallery_page.h"

#include "features/company/company_details/tabs/info/company_info_rules.h"
#include "features/company/company_details/widgets/company_details_header.h"
#include "features/company/company_details/widgets/score_table.h"
#include "features/company/company_details/widgets/statement_data_footer.h"
#include "widgets/headers/company_detail_tab_header.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolo {

QWidget *makeCompanyDetailsGalleryPage(QWidget *parent) {
  auto *scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  // Created without a parent; setWidget() below passes it to the scroll area.
  auto *page = new QWidget;
  auto *column = new QVBoxLayout(page);

  Company company = Company::create(QStringLiteral("AAPL"), QStringLiteral("AAPL"), QStringLiteral("Apple Inc."));
  company.isSP500 = company.isNasdaq100 = company.isDow30 = true;
  company.description = QStringLiteral(
      "Apple Inc. designs, manufactures and markets smartphones, personal computers, tablets, wearables and accessories, and "
      "sells a variety of related services worldwide.");
  auto *header = new CompanyDetailsHeader([] {}, [] {}, page);
  header->setCompany(company, false);
  column->addWidget(header);

  column->addWidget(new CompanyDetailTabHeader(QStringLiteral("Financial Health Scores"), {}, page));
  // The first row holds the column titles, and each row has three cells to match the three weights
  // passed to textTable(). The score texts are literals while the status comes from info_rules, so
  // "3.00" and altmanZone(3.0) must be changed together, as must "8" and piotroskiBand(8).
  const std::vector<std::vector<TableCell>> scores = {
      {{}, {QStringLiteral("Score")}, {QStringLiteral("Status")}},
      {{QStringLiteral("Altman Z-Score")}, {QStringLiteral("3.00"), ValueTone::orange, true}, {{}, ValueTone::none, false, info_rules::altmanZone(3.0)}},
      {{QStringLiteral("Piotroski F-Score")}, {QStringLiteral("8"), ValueTone::green, true}, {{}, ValueTone::none, false, info_rules::piotroskiBand(8)}},
  };
  column->addWidget(sectionCard(textTable(scores, {1, 1, 1}, nullptr), page));

  column->addWidget(new CompanyDetailTabHeader(QStringLiteral("Share Structure"), {}, page));
  ShareMetrics shares;
  // Needs the LL suffix's 64 bits, being beyond 32-bit range. The percentage below is entered by
  // hand: 15.1 of 15.2041 billion is about 99.3.
  shares.outstanding = BigInt(15204100000LL);
  shares.floatShares = BigInt(15100000000LL);
  shares.floatPercent = 99.3;
  shares.shortPercentOfFloat = 0.7;
  column->addWidget(sectionCard(labelValueRows(info_rules::shareStructureRows(shares), nullptr), page));

  column->addWidget(new StatementDataFooter(DateTime::local(2024, 3, 31), DateTime::local(2024, 5, 2),
                                            QStringLiteral("Financial statement period ended on"),
                                            QStringLiteral("Earnings report from"), page));
  column->addStretch(1);
  // Comes after the layout is installed, because a QScrollArea does not show a widget whose layout
  // is added later.
  scroll->setWidget(page);
  return scroll;
}

}  // namespace tarvolo
