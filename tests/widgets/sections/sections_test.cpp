/*
 * Checks when section widgets build, keep or replace their bodies, and what stands in for a body
 * that is loading, empty or failed. Content is passed as a slice of rows plus a builder: the slice
 * is compared by value with the one last shown, and the builder's widget replaces the old body
 * when they differ. Builders that throw must end in a failure text instead of an escaping
 * exception. The later tests cover the tone colours of figures and a page frame that switches
 * between content, loading and failure without losing its scroll position.
 */
#include "support/elements_test_support.h"

#include "widgets/sections/page_frame.h"
#include "widgets/sections/section_column.h"
#include "widgets/sections/section_parts.h"
#include "widgets/sections/section_text.h"
#include "widgets/sections/section_view.h"
#include "widgets/state/error/error_state_widget.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <memory>
#include <stdexcept>
#include <vector>

namespace tarvolo::testing {
namespace {

struct SectionRow {
  QString name;
  double value;
  // Compares name and value member by member. This is what makes a copied vector count as the same
  // slice and {"B", 3} differ from {"B", 2}.
  bool operator==(const SectionRow &) const = default;
};

// Returns a widget without a parent, so whoever receives it must adopt or delete it. The labels
// belong to that widget through its layout.
QWidget *rowsBody(const std::vector<SectionRow> &rows) {
  auto *w = new QWidget;
  auto *column = new QVBoxLayout(w);
  for (const SectionRow &r : rows) column->addWidget(new QLabel(r.name + QStringLiteral(" ") + QString::number(r.value)));
  return w;
}

TEST(SectionView, ContentIsBuiltAgainOnlyWhenItsSliceChangesByValue) {
  SectionView section;
  const std::vector<SectionRow> first = {{"A", 1}, {"B", 2}};
  EXPECT_TRUE(section.showContent(first, [&] { return rowsBody(first); }));
  QWidget *body = section.body();
  // An equal slice (a new copy) keeps the widgets.
  const std::vector<SectionRow> same = first;
  // The return value tells whether a build took place, and the unchanged body pointer confirms
  // that the old widgets were kept.
  EXPECT_FALSE(section.showContent(same, [&] { return rowsBody(same); }));
  EXPECT_EQ(section.body(), body);
  // As many rows with other values: built again (a size-keyed slot kept the stale rows).
  const std::vector<SectionRow> reloaded = {{"A", 1}, {"B", 3}};
  EXPECT_TRUE(section.showContent(reloaded, [&] { return rowsBody(reloaded); }));
  // The first slice and the reloaded one make two builds; the equal copy in between added none.
  EXPECT_EQ(section.builds(), 2);
  // Back from another look, the same slice builds again.
  section.showLoading();
  EXPECT_EQ(section.look(), SectionView::Look::loading);
  EXPECT_TRUE(section.showContent(reloaded, [&] { return rowsBody(reloaded); }));
  EXPECT_EQ(section.builds(), 3);
}

TEST(SectionView, EmptyFailureAndAThrowingBody) {
  SectionView section;
  section.setTitle(QStringLiteral("Dividends"));
  // The section itself is not shown, so isVisible() would be false for both labels. isHidden()
  // reads each label's own state.
  EXPECT_FALSE(section.titleLabel()->isHidden());
  EXPECT_TRUE(section.subtitleLabel()->isHidden());

  section.showEmpty(QStringLiteral("No dividends paid"));
  EXPECT_EQ(section.look(), SectionView::Look::empty);
  EXPECT_EQ(section.message(), "No dividends paid");
  // The empty look offers no retry, so the button pointer is null here and becomes non-null with
  // the failure look below.
  EXPECT_EQ(section.retryButton(), nullptr);

  int retries = 0;
  section.showFailure(QStringLiteral("Could not load dividends"), [&] { ++retries; });
  ASSERT_NE(section.retryButton(), nullptr);
  QTest::mouseClick(section.retryButton(), Qt::LeftButton);
  EXPECT_EQ(retries, 1);
  EXPECT_EQ(section.message(), "Could not load dividends");

  // A body that throws: the failure look with the house text, not the error's.
  const std::vector<SectionRow> rows = {{"A", 1}};
  // The lambda spells out its return type because a body that only throws would deduce void.
  // showContent() must catch the exception itself and return false.
  EXPECT_FALSE(section.showContent(rows, []() -> QWidget * { throw std::runtime_error("ApiException: [PARSE_ERROR]"); }));
  EXPECT_EQ(section.look(), SectionView::Look::failed);
  EXPECT_EQ(section.message(), SectionView::kBuildFailure);
  // Searches every label below the section, so the raw error text may not leak into a title or
  // subtitle either.
  for (const QLabel *label : section.findChildren<QLabel *>()) EXPECT_FALSE(label->text().contains("ApiException"));
}

TEST(ContentSlot, KeyedByTheSliceValueAndBuiltWithTheSlotAsParent) {
  sections::ContentSlot slot;
  const std::vector<SectionRow> rows = {{"A", 1}, {"B", 2}};
  QWidget *parentSeen = nullptr;
  // This builder takes the parent as an argument, while the later ones take none; show() accepts
  // both forms.
  EXPECT_TRUE(slot.show(rows, [&](QWidget *parent) {
    parentSeen = parent;
    return rowsBody(rows);
  }));
  EXPECT_EQ(parentSeen, &slot);
  QWidget *body = slot.content();
  EXPECT_FALSE(slot.show(std::vector<SectionRow>(rows), [&] { return rowsBody(rows); }));
  EXPECT_EQ(slot.content(), body);
  // As many rows, another value: built again, the old body out of the tree at once.
  const std::vector<SectionRow> reloaded = {{"A", 1}, {"B", 5}};
  EXPECT_TRUE(slot.show(reloaded, [&] { return rowsBody(reloaded); }));
  EXPECT_EQ(slot.builds(), 2);
  // Reading the old body here needs it to be alive still, so show() may detach it but must not
  // delete it before returning.
  EXPECT_EQ(body->parent(), nullptr);
  // A body set by hand forgets the slice: the same slice builds again.
  slot.setContent(new QLabel(QStringLiteral("loading")));
  EXPECT_TRUE(slot.show(reloaded, [&] { return rowsBody(reloaded); }));
}

TEST(SectionParts, AGuardedBodyThatThrowsShowsThePrefixAndTheHouseText) {
  QWidget parent;
  // No parent is passed, so the unique_ptr owns the result. The failing call below passes one.
  std::unique_ptr<QWidget> ok(sections::guarded(QStringLiteral("Could not load X: "), [] { return new QLabel(QStringLiteral("fine")); }));
  EXPECT_EQ(qobject_cast<QLabel *>(ok.get())->text(), "fine");
  QWidget *failed = sections::guarded(
      QStringLiteral("Could not load X: "), []() -> QWidget * { throw std::runtime_error("ApiException: [PARSE_ERROR]"); }, &parent);
  auto *label = qobject_cast<QLabel *>(failed);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->objectName(), "section-failure");
  EXPECT_EQ(label->text(), QStringLiteral("Could not load X: Something went wrong. Please try again."));
}

TEST(SectionColumn, TheFailureOrTheEmptyTextStandsInPlaceOfTheSections) {
  // Sections are found by title or by zero-based index, so "Liabilities" is section 1. An unknown
  // title gives null.
  SectionColumn column({QStringLiteral("Assets"), QStringLiteral("Liabilities")}, 16, 24);
  ASSERT_EQ(column.sectionCount(), 2);
  EXPECT_EQ(column.section(QStringLiteral("Liabilities")), column.section(1));
  EXPECT_EQ(column.section(QStringLiteral("Nope")), nullptr);
  int retries = 0;
  column.showFailure(QStringLiteral("down"), [&] { ++retries; });
  EXPECT_FALSE(column.columnShown());
  auto *retry = column.findChild<QPushButton *>(QStringLiteral("section-retry"));
  ASSERT_NE(retry, nullptr);
  // The same failure again keeps its view (and button).
  column.showFailure(QStringLiteral("down"), [&] { ++retries; });
  EXPECT_EQ(column.findChild<QPushButton *>(QStringLiteral("section-retry")), retry);
  QTest::mouseClick(retry, Qt::LeftButton);
  QCoreApplication::processEvents();
  // Two showFailure() calls with the same text still yield one retry per click, so the repeated
  // call must not connect the button a second time.
  EXPECT_EQ(retries, 1);
  // Looks the label up afresh on each call, because a change of look may replace or remove it and
  // a stored pointer would go stale.
  const auto message = [&] { return column.findChild<QLabel *>(QStringLiteral("section-message")); };
  EXPECT_EQ(message()->text(), "Error: down");
  column.showEmpty(QStringLiteral("No balance sheet data available"));
  EXPECT_EQ(message()->text(), "No balance sheet data available");
  // No events are processed after showEmpty(), so the old failure view has to leave the tree
  // within that call; a deferred delete alone would leave the button findable.
  EXPECT_EQ(column.findChild<QPushButton *>(QStringLiteral("section-retry")), nullptr);
  column.showColumn();
  EXPECT_TRUE(column.columnShown());
  EXPECT_EQ(message(), nullptr);
}

TEST(SectionText, TonesByMeaningAndTabularFigures) {
  EXPECT_FALSE(toneColor(Tone::plain).has_value());
  const Tone tones[] = {Tone::good, Tone::warning, Tone::bad, Tone::neutral, Tone::info};
  std::vector<style::Argb> colours;
  for (Tone t : tones) {
    ASSERT_TRUE(toneColor(t).has_value());
    // Compares each tone with those before it, so five tones give ten pairs and no two may share a
    // colour.
    for (style::Argb c : colours) EXPECT_NE(c, *toneColor(t));
    colours.push_back(*toneColor(t));
  }
  sections::ToneLabel *gain = sections::figure(QStringLiteral("+1.23%"), style::TextRole::bodyMedium, Tone::good);
  EXPECT_EQ(gain->palette().color(QPalette::WindowText).rgba(), toneColor(Tone::good)->value);
  EXPECT_EQ(gain->font().families().value(0), QString::fromLatin1(style::kTabularFontFamily.data()));
  // Recolours the existing label, so a tone can change after construction without building a new
  // figure.
  gain->setTone(Tone::bad);
  EXPECT_EQ(gain->palette().color(QPalette::WindowText).rgba(), toneColor(Tone::bad)->value);
  delete gain;
}

TEST(PageFrame, PagesSwitchAndTheContentKeepsItsScrollPosition) {
  QWidget screen;
  screen.resize(400, 300);
  // The 300 limit is narrower than the 400 wide screen, so the width check below really tests the
  // cap.
  auto *frame = new PageFrame(&screen, {.scrollName = QStringLiteral("test-scroll"), .look = {.maxWidth = 300}});
  QWidget *act = PageFrame::action(QStringLiteral("act"), QStringLiteral("Act"), QIcon(), QStringLiteral("+"));
  frame->setAppBar(QStringLiteral("Title"), {act}, true, [] {});
  // Forty lines overflow the 300 high screen and give the scroll bar a range to test with.
  for (int i = 0; i < 40; ++i) frame->column()->addWidget(new QLabel(QStringLiteral("Line %1").arg(i)));
  frame->finish();
  screen.show();
  QApplication::processEvents();
  EXPECT_EQ(frame->currentPage(), frame->contentPage());
  EXPECT_EQ(frame->scrollArea()->objectName(), "test-scroll");
  EXPECT_LE(frame->columnWidget()->width(), 300);
  ASSERT_NE(screen.findChild<QWidget *>(QStringLiteral("act")), nullptr);

  QScrollBar *bar = frame->scrollArea()->verticalScrollBar();
  // setValue() clamps to the maximum, so with a shorter range the bar would not reach 100 and the
  // final comparison would fail for the wrong reason.
  ASSERT_GT(bar->maximum(), 100);
  bar->setValue(100);
  frame->showLoading();
  EXPECT_EQ(frame->currentPage(), frame->loadingPage());
  int retries = 0;
  frame->showFailure(QStringLiteral("Could not load"), [&] { ++retries; });
  ASSERT_NE(frame->failureView(), nullptr);
  EXPECT_EQ(frame->failureView()->message(), "Could not load");
  QTest::mouseClick(frame->failureView()->retryButton(), Qt::LeftButton);
  EXPECT_EQ(retries, 1);
  frame->showContent();
  QApplication::processEvents();
  // The same bar is read after the loading and failure pages, so the scroll area must be kept
  // rather than rebuilt.
  EXPECT_EQ(bar->value(), 100);
}

}  // namespace
}  // namespace tarvolo::testing
