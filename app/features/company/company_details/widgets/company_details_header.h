#pragma once

#include "features/company/company_details/company_details_style.h"
#include "models/company/company_model.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;

namespace tarvolo {

class CompanyLogo;
class ElidingLabel;
class FlowLayout;
class MainButton;
class ShowMoreButton;

// The head of the company details page: the logo, the name (at most four
// lines) over "$" and the ticker, the index chips (wrapping onto more rows
// on a narrow window), "Add to Portfolio", the
// description (its first 150 characters while collapsed) and the toggle
// that expands it. Renders what it is given; the two controls call back.
class CompanyDetailsHeader : public QWidget {
  Q_OBJECT
 public:
  CompanyDetailsHeader(std::function<void()> onAddToPortfolio, std::function<void()> onToggleDescription,
                       QWidget *parent = nullptr);

  void setCompany(const Company &company, bool showFullDescription);

  // The chip texts of a company's index memberships, in order.
  static QStringList indexChips(const Company &company);
  // The description as shown: whole when expanded or when it has at most
  // `limit` characters (code points), else its first `limit` of them.
  static QString shownDescription(const QString &description, bool expanded, int limit);

  QString nameText() const;
  QString tickerText() const;
  QStringList chipTexts() const;
  // Empty when the description is hidden.
  QString descriptionText() const;
  bool descriptionShown() const;
  ShowMoreButton *descriptionToggle() const { return toggle_; }
  MainButton *addToPortfolioButton() const { return portfolio_; }
  CompanyLogo *logo() const { return logo_; }
  QWidget *chipsBox() const { return chips_; }

 private:
  style::CompanyDetailsScreen st_ = style::kCompanyDetailsScreen;
  CompanyLogo *logo_ = nullptr;
  ElidingLabel *name_ = nullptr;
  QLabel *ticker_ = nullptr;
  QWidget *chips_ = nullptr;
  FlowLayout *chipsRow_ = nullptr;
  QStringList chipTexts_;
  MainButton *portfolio_ = nullptr;
  QLabel *description_ = nullptr;
  ShowMoreButton *toggle_ = nullptr;
};

}  // namespace tarvolo
