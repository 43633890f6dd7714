/*
 * Takes the user from a version comparison to an installer handed to the system, with a single
 * status deciding the button's label, icon and visibility. Construction ends in a first check; a
 * press then acts on the current status by opening a dialog, starting the download coroutine or
 * checking again. Dialogs open without blocking, and their accepted signal carries control to the
 * next step. The offered version, the downloaded installer and the current dialog are kept in the
 * prompt between steps, so each is stored before the status that relies on it is announced.
 */
#include "features/updater/update_prompt.h"

#include "themes/apply_theme.h"
#include "themes/tarvolo_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "platform/platform_registry.h"
#include "platform/url_opener.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"
#include "widgets/icons/painted_icons.h"
#include "features/updater/semver.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace tarvolo {

namespace {

// The pointers refer to string literals, so a look can be copied and kept freely. A null tooltip
// means that the table has no fixed text for it.
struct PromptLook {
  const char *label;
  const char *tooltip;
  UpdatePromptButton::Icon icon;
};

// Label, tooltip and icon of the button in each status that shows one.
PromptLook promptLook(UpdatePromptStatus status) {
  using Icon = UpdatePromptButton::Icon;
  // There is no default case, so a compiler with switch warnings can point out a status added
  // later. The two statuses without a button leave the switch and get the empty look.
  switch (status) {
    // The tooltip is null because setStatus builds this one itself, with the offered version in
    // it.
    case UpdatePromptStatus::available: return {"Update available", nullptr, Icon::update};
    case UpdatePromptStatus::downloading: return {"Downloading...", "Please Wait...", Icon::spinner};
    case UpdatePromptStatus::readyToInstall: return {"Ready to install", "Click to Install", Icon::check};
    case UpdatePromptStatus::error:
      return {"Error. Try Again.", "There was an issue with the update. Please try again.", Icon::warning};
    case UpdatePromptStatus::checking:
    case UpdatePromptStatus::upToDate: break;
  }
  return {"", nullptr, Icon::none};
}

// Must name the same statuses that promptLook gives an empty label, or a blank button would
// appear.
bool promptShowsButton(UpdatePromptStatus status) {
  return status != UpdatePromptStatus::checking && status != UpdatePromptStatus::upToDate;
}

}  // namespace

// --- the button ---------------------------------------------------------------

UpdatePromptButton::UpdatePromptButton(const style::UpdatePrompt &st, QWidget *parent)
    : QAbstractButton(parent), st_(st) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  // Maximum makes the size hint the upper bound, and minimumSizeHint returns the same size, so the
  // layout neither stretches the button nor squeezes its label.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  spin_ = new QVariantAnimation(this);
  // The value is the spinner's angle in degrees. With the default turn of 1000 ms and linear
  // easing, it stands at 90 after 250 ms.
  spin_->setStartValue(0.0);
  spin_->setEndValue(360.0);
  spin_->setDuration(st_.spinnerTurnMs);
  // A loop count of -1 repeats the turn until stop() is called, so setIconKind has to stop it when
  // another icon is set.
  spin_->setLoopCount(-1);
  // The angle is not stored here: each change only asks for a repaint, and paintEvent reads the
  // current value.
  connect(spin_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

UpdatePromptButton::~UpdatePromptButton() = default;

void UpdatePromptButton::setIconKind(Icon icon) {
  icon_ = icon;
  if (icon_ == Icon::spinner) {
    // Setting the spinner again while it turns leaves the angle where it is instead of jumping
    // back to 0.
    if (spin_->state() != QAbstractAnimation::Running) spin_->start();
  } else {
    spin_->stop();
  }
  updateGeometry();
  update();
}

QSize UpdatePromptButton::sizeHint() const {
  const AppTheme &t = themeOf(this);
  const QFontMetricsF fm(toQFont(t.text(st_.labelRole).withWeight(st_.labelWeight), t));
  const double w = st_.padding.horizontal() + st_.iconSize + st_.gap + fm.horizontalAdvance(text());
  const double h = st_.padding.vertical() + std::max(st_.iconSize, fm.height());
  return {int(std::ceil(w)), int(std::ceil(h))};
}

void UpdatePromptButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const AppTheme &t = themeOf(this);
  const QRectF r(rect());
  // isDown() also covers a press with the space key, when the pointer may be elsewhere.
  paintBox(p, r,
           {.fill = resolveColor(underMouse() || isDown() ? st_.hoverFill : st_.fill, t), .radius = st_.radius});
  const QRectF content = r.adjusted(st_.padding.left, st_.padding.top, -st_.padding.right, -st_.padding.bottom);
  // Centred vertically on the content: with a centre at y 18 and an icon size of 16, the box runs
  // from 10 to 26.
  const QRectF iconBox(content.left(), content.center().y() - st_.iconSize / 2, st_.iconSize, st_.iconSize);
  switch (icon_) {
    case Icon::none: break;
    case Icon::update: paintIcon(p, PaintedIcon::update, iconBox, st_.availableIcon.toQColor()); break;
    case Icon::check: paintIcon(p, PaintedIcon::checkCircle, iconBox, st_.readyIcon.toQColor()); break;
    case Icon::warning:
      paintIcon(p, PaintedIcon::warning, iconBox, resolveColor(st_.errorIcon, t).toQColor());
      break;
    case Icon::spinner: {
      // The spinner has its own size but shares the centre of the icon box, so swapping it for an
      // icon does not move the label. At 15 in a box of 16, half a unit stays free on each side.
      const QRectF spinner(iconBox.center().x() - st_.spinnerSize / 2, iconBox.center().y() - st_.spinnerSize / 2,
                           st_.spinnerSize, st_.spinnerSize);
      paintSpinner(p, spinner, st_.spinnerStroke, spin_->currentValue().toDouble(),
                   resolveColor(st_.label, t).toQColor());
      break;
    }
  }
  p.setFont(toQFont(t.text(st_.labelRole).withWeight(st_.labelWeight), t));
  p.setPen(resolveColor(st_.label, t).toQColor());
  // Starts after the icon slot whatever the icon is, as sizeHint assumed.
  const QRectF label = content.adjusted(st_.iconSize + st_.gap, 0, 0, 0);
  p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

// The fill depends on underMouse() at paint time, so entering and leaving must each request a
// repaint.
void UpdatePromptButton::enterEvent(QEnterEvent *event) {
  update();
  QAbstractButton::enterEvent(event);
}

void UpdatePromptButton::leaveEvent(QEvent *event) {
  update();
  QAbstractButton::leaveEvent(event);
}

// A new font or style can change the result of sizeHint, so the layout is told to ask again once
// the base class has handled the event.
void UpdatePromptButton::changeEvent(QEvent *event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) updateGeometry();
}

// --- the prompt ---------------------------------------------------------------

UpdatePrompt::UpdatePrompt(UpdatePromptInputs inputs, QWidget *parent)
    : UpdatePrompt(style::kUpdatePrompt, std::move(inputs), parent) {}

UpdatePrompt::UpdatePrompt(const style::UpdatePrompt &st, UpdatePromptInputs inputs, QWidget *parent)
    : QWidget(parent), st_(st), inputs_(std::move(inputs)), downloader_(std::make_unique<UpdateDownloader>()) {
  // The default way to quit; setQuit can replace it, and openInstaller accepts an empty one as "do
  // not quit".
  quit_ = [](int code) { QCoreApplication::exit(code); };
  button_ = new UpdatePromptButton(st_, this);
  button_->setObjectName(QString::fromLatin1(kButtonName));
  connect(button_, &QAbstractButton::clicked, this, [this] { onPressed(); });
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(button_, 0, Qt::AlignLeft);
  setStatus(UpdatePromptStatus::checking);
  // This first check emits statusChanged before anyone can connect to it, so the creator has to
  // read the status or the visibility once after construction, as UpdaterWidget does.
  check();
}

// The dialog's parent is the window, not this prompt, so it would otherwise stay open after the
// prompt is gone. The guarded pointer is null when the dialog has already deleted itself.
UpdatePrompt::~UpdatePrompt() {
  if (dialog_) delete dialog_.data();
}

// A null argument is ignored, which keeps downloader_ non-null for its users. Call this only while
// no download is running, since startUpdate awaits a task of the downloader that is destroyed
// here.
void UpdatePrompt::setDownloader(std::unique_ptr<UpdateDownloader> downloader) {
  if (downloader) downloader_ = std::move(downloader);
}

void UpdatePrompt::setStatus(UpdatePromptStatus status) {
  status_ = status;
  const PromptLook look = promptLook(status);
  button_->setText(QString::fromLatin1(look.label));
  // Reads offered_, so check() has to store the version before it sets this status.
  button_->setToolTip(status == UpdatePromptStatus::available
                          ? QStringLiteral("Update to version ") + offered_
                          : QString::fromLatin1(look.tooltip ? look.tooltip : ""));
  button_->setIconKind(look.icon);
  button_->setEnabled(true);
  setVisible(promptShowsButton(status));
  // Comes last because listeners read the state set above, such as the visibility in
  // UpdaterWidget::followPrompt. It is emitted even when the status is the same as before.
  Q_EMIT statusChanged(status);
}

void UpdatePrompt::check() {
  setStatus(UpdatePromptStatus::checking);
  // An unset callback counts as no answer. The button then stays hidden until check() is called
  // again, as nothing here repeats it.
  const std::optional<QString> latest = inputs_.latestVersion ? inputs_.latestVersion() : std::nullopt;
  if (!latest) return;  // no answer: keep checking
  const auto offered = SemVer::parse(QStringView(*latest).trimmed());
  const auto running = SemVer::parse(QStringView(inputs_.currentVersion).trimmed());
  if (!offered || !running) {
    // Remembers that the check failed, not the download, so that a press on the error button
    // repeats the right step.
    checkFailed_ = true;
    Environment::instance().logger().warning(
        QStringLiteral("Update check failed: cannot compare versions \"%1\" and \"%2\"").arg(*latest, inputs_.currentVersion));
    setStatus(UpdatePromptStatus::error);
    return;
  }
  checkFailed_ = false;
  offered_ = latest->trimmed();
  // Versions are compared by their parts, not as text, so an offer of 1.10.0 is newer than a
  // running 1.9.0. An equal or older offer counts as up to date, so no downgrade is offered.
  setStatus(SemVer::compare(*offered, *running) > 0 ? UpdatePromptStatus::available : UpdatePromptStatus::upToDate);
}

void UpdatePrompt::onPressed() {
  switch (status_) {
    case UpdatePromptStatus::available: showUpdateDialog(); break;
    case UpdatePromptStatus::readyToInstall: askToOpenInstaller(); break;
    case UpdatePromptStatus::error:
      // Without a failed check, the error came from the download or from opening the installer.
      // Both are retried by starting the update again, without showing the dialog first.
      if (checkFailed_) {
        check();
      } else {
        fireAndForget(startUpdate());
      }
      break;
    // The button stays enabled while downloading, so a press then must do nothing.
    case UpdatePromptStatus::downloading:
    case UpdatePromptStatus::checking:
    case UpdatePromptStatus::upToDate: break;
  }
}

QDialog *UpdatePrompt::makeDialog(const char *name, const QString &title, bool updateIcon, const QStringList &lines,
                                  const QString &rejectLabel, const QString &acceptLabel) {
  // At most one dialog exists at a time; a new one replaces the old one without an answer. The
  // result belongs to the window and deletes itself when closed, so callers connect to it and open
  // it at once.
  if (dialog_) delete dialog_.data();
  const AppTheme &theme = themeOf(this);
  auto *dialog = new QDialog(window());
  dialog->setObjectName(QString::fromLatin1(name));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title);
  applyTheme(*dialog, theme);
  dialog->setMinimumWidth(int(std::lround(st_.dialogWidth)));

  auto *layout = new QVBoxLayout(dialog);
  auto *heading = new QHBoxLayout;
  heading->setSpacing(int(std::lround(st_.gap)));
  heading->addWidget(new PaintedIconWidget(updateIcon ? PaintedIcon::update : PaintedIcon::checkCircle,
                                           st_.dialogIconSize, style::ColorRef::of(updateIcon ? st_.availableIcon : st_.readyIcon),
                                           dialog));
  auto *titleLabel = new QLabel(title, dialog);
  titleLabel->setObjectName(QStringLiteral("dialog-title"));
  applyTextStyle(titleLabel, theme.dialog.title, theme);
  heading->addWidget(titleLabel, 1);
  layout->addLayout(heading);

  // The content scrolls when the window is too small for it.
  auto *scroll = new QScrollArea(dialog);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  auto *body = new QWidget;
  body->setAutoFillBackground(false);
  auto *bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  for (const QString &line : lines) {
    auto *label = new QLabel(line, body);
    // The lines can contain the offered version and a file path, so characters such as "<" must be
    // shown as they are and not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    applyTextStyle(label, theme.dialog.content, theme);
    bodyLayout->addWidget(label);
  }
  // Takes up the spare height, so that short content stays at the top.
  bodyLayout->addStretch(1);
  scroll->setWidget(body);
  // Only the scroll area stretches, which keeps the heading and the buttons in view when the
  // window is small.
  layout->addWidget(scroll, 1);

  auto *actions = new QHBoxLayout;
  actions->addStretch(1);
  auto *reject = new QPushButton(rejectLabel, dialog);
  reject->setObjectName(QStringLiteral("dialog-reject"));
  setButtonVariant(reject, ButtonVariant::text);
  auto *accept = new QPushButton(acceptLabel, dialog);
  accept->setObjectName(QStringLiteral("dialog-accept"));
  accept->setDefault(true);
  connect(reject, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(accept, &QPushButton::clicked, dialog, &QDialog::accept);
  actions->addWidget(reject);
  actions->addWidget(accept);
  layout->addLayout(actions);
  dialog_ = dialog;
  return dialog;
}

void UpdatePrompt::showUpdateDialog() {
  QDialog *dialog = makeDialog(kUpdateDialogName, QStringLiteral("Update available"), true,
                               {QStringLiteral("A new version of the app is available."),
                                QStringLiteral("New Version: ") + offered_},
                               QStringLiteral("Later"), QStringLiteral("Update Now"));
  // Only acceptance is connected: "Later" leaves the status at available, and the button can open
  // the dialog again.
  connect(dialog, &QDialog::accepted, this, [this] { fireAndForget(startUpdate()); });
  dialog->open();
}

QCoro::Task<> UpdatePrompt::startUpdate() {
  // The status may have changed while the dialog was open. The check also refuses a second start,
  // because the status is already downloading by then.
  if (status_ != UpdatePromptStatus::available && status_ != UpdatePromptStatus::error) co_return;
  // Lives in the coroutine's own frame, so it can still be read after the wait if the prompt has
  // been deleted.
  QPointer<UpdatePrompt> self(this);
  const QString address = inputs_.installerUrl ? inputs_.installerUrl().trimmed() : QString();
  if (address.isEmpty()) {
    // No installer for this platform: the download page, in the browser.
    const QString page = inputs_.browserUrl ? inputs_.browserUrl().trimmed() : QString();
    auto opener = platform::PlatformRegistry::instance().get<platform::UrlOpener>();
    if (page.isEmpty()) {
      fail(QStringLiteral("the version record names no installer for this platform"));
    } else if (!opener || !opener->open(QUrl(page))) {
      fail(QStringLiteral("could not open the download page ") + page);
    } else {
      // The browser takes over from here, so the offer stands again, also after an earlier error.
      setStatus(UpdatePromptStatus::available);
    }
    co_return;
  }
  const QUrl url(address);
  QString fileName = inputs_.installerFileName;
  // For an address ending in "/files/setup-2.1.run" this gives "setup-2.1.run".
  if (fileName.isEmpty()) fileName = url.fileName();
  setStatus(UpdatePromptStatus::downloading);
  std::optional<DownloadedInstaller> installer;
  QString failure;
  try {
    installer = co_await downloader_->download(url, fileName);
  } catch (...) {
    // Only a local is written here, as members may not be touched until self has been checked.
    failure = exceptionMessage(std::current_exception());
  }
  if (!self) co_return;
  if (!installer) {
    fail(QStringLiteral("the download failed: ") + failure);
    co_return;
  }
  // Stored before the status changes, so that listeners and the install dialog find it.
  installer_ = std::move(installer);
  setStatus(UpdatePromptStatus::readyToInstall);
  if (inputs_.openWhenDownloaded) askToOpenInstaller();
}

void UpdatePrompt::askToOpenInstaller() {
  // previewStatus can show the ready button with no download behind it, so a press may arrive
  // without a file.
  if (!installer_) {
    fail(QStringLiteral("there is no downloaded installer"));
    return;
  }
  const QString name = inputs_.appName.isEmpty() ? QStringLiteral("The app") : inputs_.appName;
  const QString question =
      inputs_.quitAfterOpening
          ? QStringLiteral("Open the installer now? %1 will close once it has been handed to your system.").arg(name)
          : QStringLiteral("Open the installer now?");
  // Passing both values to one arg() call fills them in together, so a "%2" inside the app name
  // would stay as text.
  QDialog *dialog = makeDialog(kInstallDialogName, QStringLiteral("Ready to install"), false,
                               {QStringLiteral("%1 %2 has been downloaded to:").arg(name, offered_),
                                QDir::toNativeSeparators(installer_->filePath), question},
                               QStringLiteral("Not Now"), QStringLiteral("Open Installer"));
  connect(dialog, &QDialog::accepted, this, [this] { openInstaller(); });
  dialog->open();
}

void UpdatePrompt::openInstaller() {
  // The dialog may have been open for a while, so the state is checked again when the user
  // accepts.
  if (status_ != UpdatePromptStatus::readyToInstall || !installer_) return;
  if (!QFileInfo::exists(installer_->filePath)) {
    fail(QStringLiteral("the downloaded installer is gone: ") + installer_->filePath);
    return;
  }
  // Done directly before the file is handed over, since it could have changed while the dialog
  // waited.
  if (!UpdateDownloader::isIntact(*installer_)) {
    fail(QStringLiteral("the downloaded installer changed after the download and is not opened: ") +
         installer_->filePath);
    // Cleared only after the message above has used its path. The next attempt then starts from a
    // new download.
    installer_.reset();
    downloader_->discardDownload();
    return;
  }
  auto opener = platform::PlatformRegistry::instance().get<platform::UrlOpener>();
  if (!opener || !opener->openLocalFile(installer_->filePath)) {
    fail(QStringLiteral("the system could not open the installer ") + installer_->filePath);
    return;
  }
  downloader_->keepDownload();  // the installer still needs its file
  // Must follow keepDownload(), as quitting can destroy the downloader and with it a folder that
  // was not kept. Without quitting, the status stays at readyToInstall and the installer can be
  // opened again.
  if (inputs_.quitAfterOpening && quit_) quit_(0);
}

// The reason goes to the log only; the user sees the general error text. checkFailed_ is left
// alone, so the retry follows the result of the last check.
void UpdatePrompt::fail(const QString &why) {
  Environment::instance().logger().warning(QStringLiteral("Update failed: ") + why);
  setStatus(UpdatePromptStatus::error);
}

}  // namespace tarvolo
