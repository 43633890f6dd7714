/*
 * Builds the chat page and redraws it from the cubit's state. Each state change runs render(),
 * which picks the error, loading or content page, hands the messages to the list model and updates
 * the typing line. Input goes the other way: Return or the send button passes the text to the
 * cubit, and the list changes only when the new state comes back. followEnd_ is shared by render()
 * and the scroll bar handlers and decides whether the list stays at its end as rows are added and
 * laid out.
 */
#include "features/chat/screens/chat_screen.h"

#include "features/chat/chat_style.h"
#include "features/chat/widgets/chat_message_list.h"
#include "themes/app_theme.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/lists/record_list_view.h"
#include "widgets/sections/page_frame.h"
#include "widgets/sections/section_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

constexpr FontAwesomeGlyph kChatSendGlyph{FontAwesomeGlyph::Style::solid, 0xf1d8};

}  // namespace

// A plain text document gives its height in lines, not pixels, so the clamp keeps the box between
// one and five lines; longer text scrolls. With a line spacing of 18 and a margin of 4, two lines
// give 36 + 8 + 8 = 52 pixels, and nine lines give 90 + 8 + 8 = 106.
QSize ChatInputBox::sizeHint() const {
  const QSize base = TextBox::sizeHint();
  const int lines = std::clamp(int(document()->size().height()), 1, 5);
  return QSize(base.width(), fontMetrics().lineSpacing() * lines + 2 * int(document()->documentMargin()) + 8);
}

void ChatInputBox::keyPressEvent(QKeyEvent *event) {
  // Returning without calling the base class keeps the line break out of the text. Shift+Return
  // falls through and inserts one.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !(event->modifiers() & Qt::ShiftModifier)) {
    Q_EMIT sendRequested();
    return;
  }
  TextBox::keyPressEvent(event);
}

// Anything but a map holding a string under this key gives an empty string, which makes initChat
// send no question. Other value types are not converted.
QString ChatScreen::firstQuestionOf(const QVariant &extra) {
  if (extra.typeId() != QMetaType::QVariantMap) return {};
  const QVariant value = extra.toMap().value(QStringLiteral("firstQuestion"));
  return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// A cubit passed in is taken over: it becomes a child of the screen and is closed with it. The
// caller must already have started it, as initChat runs only for a cubit created here.
ChatScreen::ChatScreen(const QVariant &extra, bool canGoBack, QWidget *parent, ChatScreenCubit *cubit) : QWidget(parent) {
  setObjectName(QStringLiteral("chat-screen"));
  const style::ChatView &st = style::kChatView;
  const bool started = cubit != nullptr;
  cubit_ = cubit ? cubit : new ChatScreenCubit;
  cubit_->setParent(this);

  frame_ = new PageFrame(this, {.scrollName = QStringLiteral("chat-scroll"), .bar = PageFrame::Bar::fixed, .scrolls = false});
  frame_->setAppBar(QStringLiteral("Chat with The Tarvolo AI"), {}, canGoBack);

  QWidget *body = frame_->columnWidget();
  model_ = new ChatMessagesModel(this);
  list_ = new RecordListView(std::make_unique<ChatBubblePainter>(model_), body);
  list_->setObjectName(QStringLiteral("chat-messages"));
  list_->setModel(model_);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->viewport()->setAutoFillBackground(false);
  list_->setStyleSheet(QStringLiteral("QListView#chat-messages { background: transparent; }"));
  frame_->column()->addWidget(list_, 1);

  // Has the same stretch as the list and takes its place; render() shows just one of the two.
  empty_ = new sections::ToneLabel(QStringLiteral("No messages yet."), style::TextRole::bodyLarge, Tone::neutral,
                                   Figures::proportional, body);
  empty_->setObjectName(QStringLiteral("chat-empty"));
  empty_->setAlignment(Qt::AlignCenter);
  frame_->column()->addWidget(empty_, 1);

  typing_ = new sections::ToneLabel(QString(), style::TextRole::bodySmall, Tone::neutral, Figures::proportional, body);
  typing_->setObjectName(QStringLiteral("chat-typing"));
  typing_->setContentsMargins(int(st.sidePadding), 0, int(st.sidePadding), 0);
  typing_->hide();
  frame_->column()->addWidget(typing_);
  typingSteps_.setInterval(st.typingStepMs);
  connect(&typingSteps_, &QTimer::timeout, this, [this] {
    // The step runs 1, 2, 3, 0, so the line shows one, two and three dots, then none. At 500 ms a
    // step, a full round takes two seconds.
    typingStep_ = (typingStep_ + 1) % 4;
    typing_->setText(typingName_ + QStringLiteral(" is typing") + QString(typingStep_, u'.'));
  });

  auto *inputRow = new QWidget(body);
  auto *row = new QHBoxLayout(inputRow);
  row->setContentsMargins(int(st.sidePadding), int(style::metrics::space8), int(st.sidePadding), int(style::metrics::space12));
  row->setSpacing(int(style::metrics::space8));
  input_ = new ChatInputBox(inputRow);
  input_->setObjectName(QStringLiteral("chat-input"));
  input_->setPlaceholderText(QStringLiteral("Start typing your message here..."));
  input_->setTabChangesFocus(true);
  input_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  row->addWidget(input_, 1);
  send_ = PageFrame::glyphAction(kChatSendGlyph, QStringLiteral("chat-send"), QStringLiteral("Send"));
  send_->setParent(inputRow);
  send_->hide();
  row->addWidget(send_, 0, Qt::AlignBottom);
  frame_->column()->addWidget(inputRow);
  connect(input_, &QPlainTextEdit::textChanged, this, [this] {
    // The button appears for any text, even blanks; handleSendPressed is what turns blank text
    // away.
    send_->setVisible(!input_->toPlainText().isEmpty());
    // Makes the layout ask for sizeHint() again, so the box grows and shrinks with its lines.
    input_->updateGeometry();
  });
  connect(input_, &ChatInputBox::sendRequested, this, &ChatScreen::handleSendPressed);
  connect(send_, &QToolButton::clicked, this, &ChatScreen::handleSendPressed);

  errorPage_ = new sections::ToneLabel(QStringLiteral("Something went wrong"), style::TextRole::titleMedium, Tone::neutral,
                                       Figures::proportional, this);
  errorPage_->setObjectName(QStringLiteral("chat-error"));
  static_cast<QLabel *>(errorPage_)->setAlignment(Qt::AlignCenter);
  frame_->addPage(errorPage_);
  frame_->finish(false);

  // While the end is followed, the list stays at its end as rows are laid out.
  QScrollBar *bar = list_->verticalScrollBar();
  // Rows may be laid out after render() has scrolled, which moves the maximum; this handler
  // catches up with it.
  connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
    if (followEnd_) bar->setValue(max);
  });
  connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int) {
    // This signal comes from scroll actions, not from setValue(), so the screen's own scrolling
    // never changes followEnd_. The slider position is read because value() is not updated yet at
    // this point. With a maximum of 500, a position of 496 still counts as the end and 495 does
    // not.
    followEnd_ = bar->sliderPosition() >= bar->maximum() - 4;  // the user scrolled
  });
  connect(cubit_, &CubitBase::stateChanged, this, &ChatScreen::render);
  render();
  // Runs after the connection to render() is made, so the loading state is drawn as well.
  if (!started) fireAndForget(cubit_->initChat(firstQuestionOf(extra)));
}

// Closes the cubit while the screen's members still exist; as a child object it is deleted only
// later, by the base class.
ChatScreen::~ChatScreen() { cubit_->closeNow(); }

void ChatScreen::handleSendPressed() {
  const QString text = input_->toPlainText();
  // Blank text stays in the box. Other text is sent untrimmed.
  if (text.trimmed().isEmpty()) return;
  cubit_->sendMessage(text);
  input_->clear();
}

void ChatScreen::render() {
  const ChatScreenState state = cubit_->state();
  const ChatScreenState before = shown_;
  shown_ = state;
  if (const auto *error = std::get_if<ChatScreenErrorV2>(&state)) {
    frame_->showPage(errorPage_);
    // Rendering an equal error again does not show a second snack bar.
    if (state != before) SnackBar::showMessage(this, error->message, {}, style::kChatErrorSnackBar);
    return;
  }
  const ChatScreenLoadedV2 *chat = chatOf(state);
  if (!chat) {
    frame_->showLoading();
    return;
  }
  frame_->showContent();
  QScrollBar *bar = list_->verticalScrollBar();
  // Must be read before the model changes, since new rows can raise the maximum and make a list at
  // its end look scrolled up.
  const bool atEnd = bar->value() >= bar->maximum() - 4;
  const qsizetype had = model_->records().size();
  model_->showMessages(chat->messages, chat->user.id);
  const bool empty = chat->messages.isEmpty();
  list_->setVisible(!empty);
  empty_->setVisible(empty);
  // One's own message always brings the list to its end; others' only
  // while the end is in view (the user may have scrolled up to read).
  const bool own = !chat->messages.isEmpty() && chat->messages.front().author.id == chat->user.id;
  // A change of typing users alone leaves the row count as it was, so it does not move the list or
  // override the user's scrolling.
  if (model_->records().size() != had) {
    followEnd_ = atEnd || had == 0 || own;
    if (followEnd_) bar->setValue(bar->maximum());
  }
  if (chat->typingUsers.isEmpty()) {
    typingSteps_.stop();
    typing_->hide();
  } else {
    typingName_ = chat->typingUsers.first().firstName.value_or(QStringLiteral("Someone"));
    // Renders that arrive while the dots are running do not restart them; a changed name shows at
    // the next tick.
    if (!typingSteps_.isActive()) {
      typingStep_ = 0;
      typing_->setText(typingName_ + QStringLiteral(" is typing..."));
      typingSteps_.start();
    }
    typing_->show();
  }
}

}  // namespace tarvolo
