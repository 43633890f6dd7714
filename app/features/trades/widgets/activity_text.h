#pragma once

#include "style/style_types.h"
#include "widgets/cards/surface_card.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLayout;
class QVBoxLayout;

namespace tarvolo::activity {

// Small view elements the company activity tabs and the trade rows share.

struct TextLook {
  double size = 14;
  int weight = 400;
  std::optional<style::Argb> color{};  // none: the theme's body text colour
  double alpha = 1;                    // applied to the colour
  bool wrap = true;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

// A label in the theme's font with `look`.
QLabel *text(const QString &content, QWidget *parent, const TextLook &look = {});
// Rich text (bold runs, monospace formulas) that wraps.
QLabel *richText(const QString &html, QWidget *parent, double size = 14);
// Rich text that calls `onTap` when clicked (the expandable explanations).
QLabel *tappableRichText(const QString &html, QWidget *parent, std::function<void()> onTap, double size = 14);
// The failure line a guarded section shows in its place.
QLabel *failureText(const QString &content, QWidget *parent);
// Builds a section; a failure while building is reported to the crash
// reporter and shows as `lead` followed by the error's text.
QWidget *guardedSection(const char *lead, QWidget *parent, const std::function<QWidget *()> &build);
// The grey centred line a section shows for missing data.
QLabel *messageText(const QString &content, QWidget *parent);
// A card look: `padding` on every side, corner `radius`, and a fill and a
// border colour when given.
SurfaceCard::Look cardLook(double padding, double radius, std::optional<style::Argb> fill = std::nullopt,
                           std::optional<style::Argb> border = std::nullopt);
// A thin horizontal line.
QWidget *divider(QWidget *parent);
// A vertical column with no margins and `spacing` between its items.
QVBoxLayout *column(QWidget *owner, int spacing = 0);
// Deletes every item of a layout and its widgets.
void clearLayout(QLayout *layout);

// The theme's body text colour under `context`.
style::Argb bodyColor(const QWidget *context);
style::Argb mutedColor(const QWidget *context, double alpha = 0.6);
style::Argb primaryColor(const QWidget *context);

// `value` with a fixed count of decimals and `suffix`, or "N/A" when it is
// missing or no number (a NaN or an infinity).
QString fixedOr(std::optional<double> value, int decimals, const QString &suffix = {});
// Dates as the tabs write them.
QString dateText(const QDateTime &date, const char *pattern);

// A holder of one section's content: `setContent` replaces what it shows.
class SectionSlot : public QWidget {
  Q_OBJECT
 public:
  explicit SectionSlot(QWidget *parent = nullptr);
  // Replaces the content when `signature` differs from the last one; returns
  // whether it did. `build` makes the new content.
  template <class Build>
  bool update(const QString &signature, Build build) {
    if (content_ && signature == signature_) return false;
    signature_ = signature;
    setContent(build(this));
    return true;
  }
  void setContent(QWidget *content);
  QWidget *content() const { return content_; }

 private:
  QVBoxLayout *layout_;
  QWidget *content_ = nullptr;
  QString signature_;
};

}  // namespace tarvolo::activity
