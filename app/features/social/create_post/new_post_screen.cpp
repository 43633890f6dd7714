/*
 * Builds the composer page and keeps it in step with its cubit. The field feeds the cubit, the
 * cubit's state changes call render(), and render() sets the buttons and the counter from the
 * state. It also closes the page on success and shows a message on failure, comparing with the
 * state rendered last so that each happens once per change. The Post button only starts the
 * submit; its outcome comes back as a state.
 */
#include "features/social/create_post/new_post_screen.h"

#include "features/social/create_post/ticker_highlighter.h"
#include "widgets/social/social_styles.h"
#include "navigation/navigation.h"
#include "style/metrics.h"
#include "themes/app_theme.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "utils/formatting/number_format.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/inputs/styled_inputs.h"
#include "widgets/sections/page_frame.h"
#include "widgets/sections/section_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvolo {

style::Argb NewPostScreen::counterColor(int count, style::Argb normal) {
  // Whole-number arithmetic for nine tenths of the limit: 252 * 10 equals 280 * 9 and stays
  // normal, 253 turns orange, 280 is still orange and 281 is red.
  constexpr int kMax = CreatePostDraftV2::kMaxCharacters;
  if (count > kMax) return style::palette::kRed500;
  if (count * 10 > kMax * 9) return style::palette::kOrange500;
  return normal;
}

// The order matters: the cubit connects to the field, and render() uses the cubit, both buttons
// and the counter, so these have to exist first.
NewPostScreen::NewPostScreen(QWidget *parent, std::optional<CreatePostService> service) : QWidget(parent) {
  setObjectName(QStringLiteral("new-post-screen"));
  const AppTheme &theme = themeOf(this);
  // The page's background behind a bar of its own ("Cancel", the title, "Post").
  auto *frame = new PageFrame(this, {.scrollName = QStringLiteral("new-post-scroll"), .bar = PageFrame::Bar::fixed,
                                     .scrolls = false});
  QVBoxLayout *column = frame->column();
  QWidget *page = frame->columnWidget();
  auto *bar = new QWidget(page);
  bar->setObjectName(QStringLiteral("new-post-bar"));
  auto *barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(int(style::metrics::space12), int(style::metrics::space12), int(style::metrics::space12),
                             int(style::metrics::space12));
  cancel_ = new QPushButton(QStringLiteral("Cancel"), bar);
  cancel_->setObjectName(QStringLiteral("new-post-cancel"));
  cancel_->setFlat(true);
  cancel_->setCursor(Qt::PointingHandCursor);
  auto *title = new sections::ToneLabel(QStringLiteral("New Post"), style::TextRole::titleMedium, Tone::plain,
                                        Figures::proportional, bar);
  title->setAlignment(Qt::AlignCenter);
  post_ = new QPushButton(QStringLiteral("Post"), bar);
  post_->setObjectName(QStringLiteral("new-post-submit"));
  post_->setFlat(true);
  post_->setCursor(Qt::PointingHandCursor);
  // Both sides as wide, so the title stays centred.
  const int side = std::max(cancel_->sizeHint().width(), QFontMetrics(post_->font()).horizontalAdvance(QStringLiteral("Posting...")) + 24);
  // The Post button is measured by its longer text, "Posting...", so switching to it during a
  // submit does not push the title aside.
  cancel_->setMinimumWidth(side);
  post_->setMinimumWidth(side);
  barRow->addWidget(cancel_);
  barRow->addWidget(title, 1);
  barRow->addWidget(post_);
  column->addWidget(bar);

  field_ = new TextBox(page);
  field_->setObjectName(QStringLiteral("new-post-field"));
  field_->setPlaceholderText(QStringLiteral("What's on your mind?"));
  field_->setFrameShape(QFrame::NoFrame);
  // Room for ten lines plus 16 pixels: a line spacing of 18 gives at least 196.
  field_->setMinimumHeight(field_->fontMetrics().lineSpacing() * 10 + 16);
  // The document becomes the highlighter's parent and deletes it along with itself.
  highlighter_ = new TickerHighlighter(field_->document());
  // The stretch gives the field the height that the bar, the line and the footer leave over.
  column->addWidget(field_, 1);

  auto *line = new QFrame(page);
  line->setFrameShape(QFrame::HLine);
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(mutedTextColor(theme, 0.25).toQColor().name(QColor::HexArgb)));
  column->addWidget(line);

  auto *footer = new QWidget(page);
  auto *footerRow = new QHBoxLayout(footer);
  footerRow->setContentsMargins(int(style::metrics::space16), int(style::metrics::space12), int(style::metrics::space16),
                                int(style::metrics::space12));
  auto *tip = new sections::ToneLabel(QStringLiteral("Tip: Use $TICKER to link to stocks"), style::TextRole::bodySmall,
                                      Tone::neutral, Figures::proportional, footer);
  counter_ = new sections::ToneLabel(QString(), style::TextRole::bodySmall, Tone::neutral, Figures::tabular, footer);
  counter_->setObjectName(QStringLiteral("new-post-counter"));
  footerRow->addWidget(tip, 1);
  footerRow->addWidget(counter_);
  column->addWidget(footer);
  frame->finish(false);
  frame->showContent();

  // A child of the screen, which therefore owns it whichever service it works with.
  cubit_ = service ? new CreatePostCubit(field_, std::move(*service), this) : new CreatePostCubit(field_, this);
  connect(cubit_, &CubitBase::stateChanged, this, &NewPostScreen::render);
  connect(cancel_, &QPushButton::clicked, this, [] { Navigation::current().pop(); });
  // A click handler cannot await, so the coroutine is started and left to run; failures of the
  // post arrive in render() as states.
  connect(post_, &QPushButton::clicked, this, [this] { fireAndForget(cubit_->submit()); });
  // No state has changed yet, so the first look has to be drawn by hand.
  render();
}

// This runs before QWidget deletes the children, so the cubit closes while the field and the
// labels still exist.
NewPostScreen::~NewPostScreen() { cubit_->closeNow(); }

// Focuses the field on the first show only; showing the page again leaves the focus where it is.
void NewPostScreen::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (focused_) return;
  focused_ = true;
  // Waits for the event loop, so the show is finished first. With the field as context, the call
  // is dropped if the field is destroyed before then.
  QTimer::singleShot(0, field_, [field = field_] { field->setFocus(Qt::OtherFocusReason); });
}

void NewPostScreen::render() {
  const CreatePostState state = cubit_->state();
  const CreatePostState before = shown_;
  // Updated before the page is closed or a message shown, so a render started by either compares
  // with the current state.
  shown_ = state;
  const auto *draft = std::get_if<CreatePostDraftV2>(&state);
  const bool submitting = std::holds_alternative<CreatePostSubmittingV2>(state);
  // Only a valid draft can be posted, so the button is off before the first text and during a
  // submit.
  post_->setEnabled(draft && draft->isValid);
  post_->setText(submitting ? QStringLiteral("Posting...") : QStringLiteral("Post"));
  const AppTheme &theme = themeOf(this);
  // Read after setEnabled above, as the colour depends on the new setting.
  const QColor accent = (post_->isEnabled() ? theme.scheme.primary : mutedTextColor(theme, 0.4)).toQColor();
  post_->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 600; border: none; }").arg(accent.name(QColor::HexArgb)));
  cancel_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }").arg(bodyTextColor(theme).toQColor().name(QColor::HexArgb)));

  // Only drafts carry a count; the initial state starts at 0.
  const int count = draft ? draft->characterCount : 0;
  counter_->setText(formatCount(std::optional<double>(count)) + QStringLiteral(" / ") + formatCount(std::optional<double>(CreatePostDraftV2::kMaxCharacters)));
  const QColor colour = counterColor(count, mutedTextColor(theme)).toQColor();
  counter_->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
  // The colour is also kept as a property, readable without parsing the style sheet.
  counter_->setProperty("counterColor", colour);

  // The comparison keeps a repeated render of the same success from popping a second page.
  if (std::holds_alternative<CreatePostSuccessV2>(state) && state != before) {
    Navigation::current().pop(true);
  } else if (const auto *failure = std::get_if<CreatePostFailureV2>(&state); failure && state != before) {
    // After a failed send the cubit emits the draft again, which moves shown_ on, so the same
    // failure next time is shown again.
    SnackBar::showMessage(window(), QStringLiteral("Failed to create post: ") + failure->message, {},
                          style::kSocialErrorSnackBar);
  }
}

}  // namespace tarvolo
