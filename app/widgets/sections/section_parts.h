#pragma once

// The small parts a data screen's sections are built from, beside
// SectionView and the role/tone texts: text in a given style, the centred
// line of a section with nothing to show, a guard around a section's body,
// the house card, columns, a row that wraps, sideways scrolling for a wide
// table, an information note, metric cards, and a slot whose content is
// built again only when the slice of state it shows differs by value.
//
//   slot->show(state.metrics, [&] { return sections::metricCardRow(rows(state.metrics)); });

#include "style/color.h"
#include "style/style_types.h"
#include "widgets/cards/surface_card.h"
#include "widgets/text/wrapping_label.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <any>
#include <functional>
#include <type_traits>
#include <optional>
#include <utility>
#include <vector>

class QLayout;
class QMouseEvent;
class QVBoxLayout;

namespace tarvolo::sections {

// A word-wrapped plain label in `st` under `parent`'s theme.
QLabel *styledText(const QString &content, const style::TextStyle &st, QWidget *parent = nullptr);
// The same with rich text (bold runs, formulas).
QLabel *richText(const QString &html, const style::TextStyle &st, QWidget *parent = nullptr);
// Rich text in the body style (at `size` when given).
QLabel *richBody(const QString &html, QWidget *parent = nullptr, double size = 0);

// The same in the body text style.
QLabel *bodyText(const QString &content, QWidget *parent = nullptr);

// "Summary: " in bold, then the sentence, in the body style.
QLabel *summaryLine(const QString &sentence, QWidget *parent = nullptr);

// A size, weight, colour and alignment over the body text style.
struct TextLook {
  double size = 14;
  int weight = 400;
  std::optional<style::Argb> color{};  // none: the theme's body text colour
  double alpha = 1;                    // applied to the colour
  bool wrap = true;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  bool tabular = false;                // a figure of a table or a row: digits of equal width
};
QLabel *lookText(const QString &content, QWidget *parent, const TextLook &look = {});

// Rich text that calls `onTap` when clicked inside it (the expandable
// explanations).
class TapText : public WrappingLabel {
  Q_OBJECT
 public:
  TapText(const QString &html, std::function<void()> onTap, QWidget *parent = nullptr, double size = 0);

 protected:
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  std::function<void()> onTap_;
};

// A TapText in the body size under `parent`.
inline TapText *tapText(const QString &html, QWidget *parent, std::function<void()> onTap) {
  return new TapText(html, std::move(onTap), parent, 14);
}

// The centred line of a section that has nothing to show; named
// "section-message". `muted`: in the caption colour.
QLabel *message(const QString &content, QWidget *parent = nullptr, bool muted = false);
inline QLabel *mutedMessage(const QString &content, QWidget *parent = nullptr) { return message(content, parent, true); }

// A section's body from `build`. A body that throws is reported to the crash
// reporter and the log; in its place stands `prefix` followed by
// "Something went wrong. Please try again." (no exception text on screen),
// named "section-failure".
QWidget *guarded(const QString &prefix, const std::function<QWidget *()> &build, QWidget *parent = nullptr);

// A card look: `padding` on every side, corner `radius`, a fill and a border when given.
SurfaceCard::Look cardLook(double padding, double radius, std::optional<style::Argb> fill = std::nullopt,
                           std::optional<style::Argb> border = std::nullopt);
// `child` on the house card.
QWidget *card(QWidget *child, const SurfaceCard::Look &look = {}, QWidget *parent = nullptr);

// `child` on the house card with 12 of padding (a table or chart in a section).
QWidget *compactCard(QWidget *child, QWidget *parent = nullptr);

// `children` stacked with `spacing` between them (null ones are left out).
QWidget *column(const std::vector<QWidget *> &children, double spacing = 0, QWidget *parent = nullptr);
// A vertical layout on `owner` with no margins.
QVBoxLayout *columnLayout(QWidget *owner, int spacing = 0);
// Deletes every item of `layout` and their widgets.
void clearLayout(QLayout *layout);
// `child` in a box of a fixed height.
QWidget *fixedHeightBox(QWidget *child, double height, QWidget *parent = nullptr);
// Takes `widget` out of its layout and the tree at once (a tap may still run
// inside it) and deletes it later; none does nothing.
void retire(QWidget *widget);
// A thin horizontal line in the muted colour.
QWidget *divider(QWidget *parent = nullptr);

// `items` left to right, starting a new line when the next does not fit.
QWidget *wrapRow(const std::vector<QWidget *> &items, double spacing, double lineSpacing, QWidget *parent = nullptr);
// `content` at least at its own minimum width, scrolling sideways when the
// offered width is smaller; as high as the content (plus the bar when shown).
QWidget *sidewaysScroll(QWidget *content, QWidget *parent = nullptr);
// `note` behind a small information icon, top aligned.
QWidget *infoNote(QWidget *note, QWidget *parent = nullptr);

// A caption above a bold figure on the card; equal-width cards in a row.
QWidget *metricCard(const QString &label, const QString &value, QWidget *parent = nullptr);
QWidget *metricCardRow(const std::vector<std::pair<QString, QString>> &cards, QWidget *parent = nullptr);

// A place for one body: `show` builds it anew only when `slice` differs by
// value from the slice the shown body was built from.
class ContentSlot : public QWidget {
  Q_OBJECT
 public:
  explicit ContentSlot(QWidget *parent = nullptr);

  // `build` is called with no argument, or with the slot as the parent.
  template <class Slice, class Build>
  bool show(const Slice &slice, Build &&build) {
    if (content_) {
      if (const Slice *previous = std::any_cast<Slice>(&slice_); previous && *previous == slice) return false;
    }
    QWidget *body = nullptr;
    if constexpr (std::is_invocable_v<Build, QWidget *>) body = build(static_cast<QWidget *>(this));
    else body = build();
    slice_ = slice;
    replace(body);
    return true;
  }
  // Replaces the body (the old one leaves at once and is deleted later) and
  // forgets the slice.
  void setContent(QWidget *content);
  QWidget *content() const { return content_; }
  int builds() const { return builds_; }

 private:
  void replace(QWidget *content);

  QVBoxLayout *layout_;
  QWidget *content_ = nullptr;
  std::any slice_;
  int builds_ = 0;
};

}  // namespace tarvolo::sections
