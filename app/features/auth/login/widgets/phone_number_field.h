#pragma once

#include "features/auth/auth_styles.h"
#include "features/auth/login/models/login_phone_entry.h"
#include "features/auth/login/models/phone_number_rules.h"

#include "widgets/dialogs/dialog_layer.h"
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tarvolo {

// The flag of a country as a picture, drawn from the desktop's colour emoji
// font; an empty pixmap when the font is missing.
QPixmap countryFlagImage(const QString &countryCode, double height, qreal devicePixelRatio = 1.0);

// The country picker: a sheet over the bottom of the window, drawn inside it
// over the dimmed page, with a search box ("Search by country name or dial
// code") and the countries in the picker's order. Choosing a row accepts it;
// a click on the page beside the sheet closes it.
class CountryPickerSheet : public DialogLayer {
  Q_OBJECT
 public:
  CountryPickerSheet(const style::PhoneField &st, const QString &selected, QWidget *parent);

  QLineEdit *searchBox() const { return search_; }
  QListWidget *list() const { return list_; }
  QWidget *sheet() const { return card(); }
  QString chosenCountry() const { return chosen_; }
  void choose(const QString &countryCode);

 protected:
  QRect cardGeometry(const QRect &area) const override;
  void showEvent(QShowEvent *event) override;

 private:
  void fill(const QString &query);

  style::PhoneField st_;
  QString selected_;
  QString chosen_;
  QLineEdit *search_ = nullptr;
  QListWidget *list_ = nullptr;
};

// A phone number input with a country picker as its prefix: numbers are
// formatted as typed for the chosen country, at most 15 digits. Every change
// is reported with the country, its dial code, the number as typed and the
// number in international form, followed by a validity verdict. After
// editing a number that is not valid, "Invalid phone number" shows below.
class PhoneNumberField : public QWidget {
  Q_OBJECT
 public:
  explicit PhoneNumberField(QWidget *parent = nullptr);
  PhoneNumberField(const style::PhoneField &st, QWidget *parent = nullptr);

  // Shows `value` (country, and the number when it has one); reports nothing.
  void setValue(const PhoneValue &value);
  QString countryCode() const { return country_; }
  QLineEdit *input() const { return input_; }
  QPushButton *countryButton() const { return countryButton_; }
  QLabel *errorLabel() const { return error_; }
  // Takes the "Invalid phone number" note away until the number is edited again.
  void hideError();
  CountryPickerSheet *picker() const { return picker_; }
  // Opens the picker (non-blocking).
  void openPicker();

 Q_SIGNALS:
  void changed(const tarvolo::PhoneFieldReport &report);
  void verdict(bool valid);

 protected:
  void changeEvent(QEvent *event) override;

 private:
  void onEdited(const QString &text);
  void report();
  void setCountry(const QString &code);
  void updatePrefix();
  void applyStyles();
  void showErrorIfInvalid();

  style::PhoneField st_;
  QString country_ = QStringLiteral("US");
  QPushButton *countryButton_ = nullptr;
  QLineEdit *input_ = nullptr;
  QLabel *error_ = nullptr;
  QPointer<CountryPickerSheet> picker_;
  bool styling_ = false;
};

}  // namespace tarvolo
