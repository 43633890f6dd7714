/*
 * Drives confirm dialogs with key presses and clicks, and checks which widget holds the focus, how
 * the dialog ends and where its card lies. The tests host a page in a window, open a dialog from
 * makeConfirmDialog() and let the event loop run before they look. The focus tests activate the
 * window first, because QApplication::focusWidget() is null without an active one. Dialogs are
 * held in QPointer, so the checks work whether or not a closed dialog has been deleted.
 */
#include "support/elements_test_support.h"
#include "support/async_test.h"

#include "widgets/dialogs/confirm_dialog.h"
#include "widgets/dialogs/dialog_layer.h"
#include "widgets/dialogs/dialog_style.h"
#include "widgets/focus/keyboard_navigation.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolo::testing {
namespace {

class DialogKeyboardTest : public ElementsTest {
 protected:
  // Runs before each test, hence before a window is hosted, and calls install() repeatedly within
  // one process.
  void SetUp() override { KeyboardNavigation::install(); }

  static QWidget *focused() { return QApplication::focusWidget(); }
  // Sends the key to whichever widget has the focus, so a test follows the focus without naming a
  // target. ASSERT_NE leaves only this function: with no focus the failure is recorded, but the
  // calling test goes on.
  static void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    ASSERT_NE(focused(), nullptr);
    QTest::keyClick(focused(), Qt::Key(key), mods);
    // Runs the events that the key has posted, so that dialogs and focus have settled when the
    // caller looks.
    QTest::qWait(0);
  }
};

// A question on top of a question, driven by keys only: Return on the opener
// and on a dialog's default button opens, Escape closes only the top dialog,
// and each close hands the focus back to the button that opened it.
TEST_F(DialogKeyboardTest, EscapeClosesTheTopDialogAndTheFocusGoesBackToItsOpener) {
  auto *opener = new QPushButton(QStringLiteral("Ask"));
  QWidget *window = host(opener, AppThemeDark::theme(), {500, 400});
  QApplication::setActiveWindow(window);
  // The click handlers capture these by reference, so they must not run after the test has
  // returned.
  QPointer<QDialog> first, second;
  QObject::connect(opener, &QPushButton::clicked, window, [&] {
    // The first dialog has to outlast its own confirm: the second opens on top of it, and the
    // focus needs its button to return to.
    first = makeConfirmDialog(opener, {.objectName = QStringLiteral("first"),
                                       .title = QStringLiteral("First"),
                                       .text = QStringLiteral("Sure?"),
                                       .cancelLabel = QStringLiteral("No"),
                                       .confirmLabel = QStringLiteral("Yes"),
                                       .keepOpenOnConfirm = true});
    // Connected before the dialog opens, so the first key press on it already reaches the handler.
    QObject::connect(first->findChild<QAbstractButton *>(QStringLiteral("dialog-confirm")), &QAbstractButton::clicked,
                     window, [&] {
                       second = makeConfirmDialog(first, {QStringLiteral("second"), QStringLiteral("Second"),
                                                          QStringLiteral("Really?"), QStringLiteral("Cancel"),
                                                          QStringLiteral("Go")});
                       second->open();
                     });
    // open() returns at once, where exec() would block in a loop of its own and keep the test from
    // sending further keys.
    first->open();
  });

  // The Tab reason marks the focus as reached by keyboard, which suits a test that goes on to
  // check the focus ring.
  opener->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Return);
  ASSERT_TRUE(first);
  QAbstractButton *yes = first->findChild<QAbstractButton *>(QStringLiteral("dialog-confirm"));
  EXPECT_EQ(focused(), yes) << "the dialog takes the focus on its default button";
  // The ring is looked up by the main window although its target now lies in the dialog; the same
  // overlay is checked again after both dialogs have closed.
  FocusRingOverlay *ring = KeyboardNavigation::installed()->ringOf(window);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->target(), yes);
  EXPECT_TRUE(ring->isVisible()) << "the ring is drawn round the dialog's button";

  press(Qt::Key_Enter, Qt::KeypadModifier);  // the keypad's Enter presses it as Return does
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->isAncestorOf(focused()));

  press(Qt::Key_Escape);
  // Hidden and already deleted both count as closed; in the second case the QPointer is null.
  EXPECT_FALSE(second && second->isVisible()) << "the top dialog closes";
  ASSERT_TRUE(first && first->isVisible()) << "the one under it stays";
  EXPECT_EQ(focused(), yes) << (focused() ? focused()->metaObject()->className() : "none") << " "
                            << (focused() ? focused()->objectName().toStdString() : "");

  press(Qt::Key_Escape);
  EXPECT_FALSE(first && first->isVisible());
  EXPECT_EQ(focused(), opener);
  EXPECT_EQ(ring->target(), opener) << "the ring comes back with the focus";
  EXPECT_TRUE(ring->isVisible());
}

// A dialog's default button is what Return presses wherever the focus is in
// the dialog; a question that cannot be taken back defaults to its cancel.
TEST_F(DialogKeyboardTest, ReturnPressesTheDefaultButtonFromAnywhereInTheDialog) {
  struct Case {
    const char *name;
    bool cancelIsDefault;
    int expected;
  };
  const Case cases[] = {{"confirm by default", false, QDialog::Accepted}, {"cancel by default", true, QDialog::Rejected}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto *page = new QPushButton(QStringLiteral("page"));
    QWidget *window = host(page, AppThemeDark::theme(), {500, 400});
    QApplication::setActiveWindow(window);
    ConfirmDialogContent question{QStringLiteral("q"), QStringLiteral("Title"), QStringLiteral("Text"),
                                  QStringLiteral("Cancel"), QStringLiteral("Delete")};
    // Stays true in both cases, so the different results can come only from cancelIsDefault.
    question.destructive = true;
    question.cancelIsDefault = c.cancelIsDefault;
    QPointer<QDialog> dialog = makeConfirmDialog(page, question);
    // -1 is neither Rejected (0) nor Accepted (1), so a dialog that never finished fails both
    // cases.
    int result = -1;
    QObject::connect(dialog, &QDialog::finished, window, [&](int r) { result = r; });
    dialog->open();
    QTest::qWait(0);
    // Move the focus off the default button, onto the dialog's card.
    QWidget *card = static_cast<DialogLayer *>(dialog.data())->card();
    card->setFocusPolicy(Qt::ClickFocus);
    // With the focus on the card and on no button, Return can act only through the dialog's
    // default button.
    card->setFocus();
    ASSERT_EQ(focused(), card);
    press(Qt::Key_Return);
    EXPECT_EQ(result, c.expected);
  }
}

// A dialog that opens while its window is not active (the user is in another
// program) still gives the focus back to its opener when it closes.
TEST_F(DialogKeyboardTest, ADialogOpenedInAnInactiveWindowGivesTheFocusBack) {
  auto *opener = new QPushButton(QStringLiteral("Ask"));
  // A second button gives the focus another place to land, so finding it on the opener means
  // something.
  auto *other = new QPushButton(QStringLiteral("Other"));
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(opener);
  layout->addWidget(other);
  QWidget *window = host(page, AppThemeDark::theme(), {500, 400});
  QApplication::setActiveWindow(window);
  opener->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(focused(), opener);
  // From here on the application has no focus widget, so a dialog that learned its opener from
  // QApplication::focusWidget() would find nothing.
  QApplication::setActiveWindow(nullptr);
  ASSERT_EQ(focused(), nullptr);

  QPointer<QDialog> dialog = makeConfirmDialog(opener, {QStringLiteral("q"), QStringLiteral("Title"), QStringLiteral("Text"),
                                                        QStringLiteral("No"), QStringLiteral("Yes")});
  dialog->open();
  QTest::qWait(0);
  // click() needs no focus, whereas press() fails without a focused widget.
  dialog->findChild<QAbstractButton *>(QStringLiteral("dialog-cancel"))->click();
  EXPECT_TRUE(spinUntil([&] { return !dialog || !dialog->isVisible(); }));
  // The window's own focusWidget() remembers its focus child even while the window is inactive.
  // The application-wide one can be checked only after the activation below.
  EXPECT_TRUE(spinUntil([&] { return window->focusWidget() == opener; }))
      << (window->focusWidget() ? window->focusWidget()->metaObject()->className() : "none");
  QApplication::setActiveWindow(window);
  EXPECT_EQ(focused(), opener) << "the opener has the focus once the window is active again";
}

// In the smallest window a long question still keeps clear of the edges.
TEST_F(DialogKeyboardTest, TheCardKeepsAMarginFromTheWindowEdges) {
  auto *page = new QPushButton(QStringLiteral("page"));
  QWidget *window = host(page, AppThemeDark::theme(), {400, 700});
  ConfirmDialogContent question{QStringLiteral("q"), QStringLiteral("Delete Account"),
                                QStringLiteral("Are you sure you want to delete your account? This action cannot be undone."),
                                QStringLiteral("Cancel"), QStringLiteral("Delete")};
  QPointer<QDialog> dialog = makeConfirmDialog(page, question);
  dialog->open();
  QTest::qWait(0);
  // geometry() is relative to the card's parent, so comparing it with the window's rectangle holds
  // only while the dialog layer fills the window from its top-left corner.
  const QRect card = static_cast<DialogLayer *>(dialog.data())->card()->geometry();
  const int margin = int(style::kDialogLayer.windowMargin);
  // The margin is taken off each side, so the card may be at most 400 minus twice the margin wide.
  EXPECT_TRUE(window->rect().adjusted(margin, margin, -margin, -margin).contains(card)) << card.x() << "," << card.width();
  dialog->reject();
}

}  // namespace
}  // namespace tarvolo::testing
