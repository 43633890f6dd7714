/*
 * Checks the updater from version arithmetic up to the sidebar widget shown against a demo
 * backend. The prompt tests run a real download over TLS from a loopback server, while the URL
 * opener and the quit call are doubles that only record. A prompt moves from available through
 * downloading to readyToInstall, or to error, and the tests drive it with button clicks and poll
 * its status while the event loop runs. The platform registry, the environment, the logger and the
 * API client are shared across the process, so each fixture fills what it needs before building
 * widgets and clears it afterwards.
 */
#include "support/elements_test_support.h"

#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "platform/package_info.h"
#include "platform/platform_registry.h"
#include "platform/url_opener.h"
#include "services/api/api_client.h"
#include "support/async_test.h"
#include "support/demo_backend_fixture.h"
#include "environment/environment.h"
#include "features/updater/blocs/updater_widget_cubit.h"
#include "features/updater/semver.h"
#include "features/updater/update_downloader.h"
#include "features/updater/update_prompt.h"
#include "features/updater/updater_widget.h"
#include "support/test_paths.h"
#include "utils/logging/logger.h"

#include <QDialog>
#include <QLabel>
#include <QFile>
#include <QFileInfo>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QPushButton>
#include <QSslKey>
#include <QTemporaryDir>

namespace tarvolo::testing {
namespace {

TEST(SemVerTest, ParsesStrictlyAndOrdersByPrecedence) {
  struct ParseCase {
    const char *text;
    bool valid;
  };
  // The invalid rows each break one rule: a missing or fourth number, a leading zero, a prefix, an
  // empty suffix after "-" or "+", or a space. "0.0.0" passes although "01.4.1" does not, since a
  // lone zero is no leading zero. The twenty nines exceed the largest unsigned 64-bit value, so an
  // overflowing number has to be refused, not wrapped.
  const ParseCase parses[] = {
      {"1.4.10", true},      {"0.0.0", true},         {"2.0.0-beta", true}, {"1.0.0-alpha.1+build.5", true},
      {"1.0.0+20130313", true}, {"1.4", false},       {"1.4.10.2", false},  {"01.4.1", false},
      {"1.4.x", false},      {"", false},             {"v1.4.1", false},    {"1.0.0-", false},
      {"1.0.0-01", false},   {"1.0.0-be ta", false},  {"1.0.0+", false},    {"99999999999999999999.0.0", false},
  };
  for (const auto &c : parses) EXPECT_EQ(SemVer::parse(QString::fromUtf8(c.text)).has_value(), c.valid) << c.text;

  // Each version has lower precedence than the next.
  const char *ordered[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                           "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.4.9", "1.4.10", "2.0.0-beta", "2.0.0"};
  // Twelve versions make eleven neighbouring pairs. Two of them fail under plain text order:
  // "beta.11" would sort before "beta.2", and "1.4.10" before "1.4.9".
  for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
    const auto a = SemVer::parse(QString::fromLatin1(ordered[i]));
    const auto b = SemVer::parse(QString::fromLatin1(ordered[i + 1]));
    // A failed parse has to stop the test here, because the next lines dereference both optionals.
    ASSERT_TRUE(a && b) << ordered[i];
    EXPECT_LT(SemVer::compare(*a, *b), 0) << ordered[i] << " < " << ordered[i + 1];
    // The reversed call catches a compare that answers "less" whatever the order of its arguments.
    EXPECT_GT(SemVer::compare(*b, *a), 0);
  }
  EXPECT_EQ(SemVer::compare(*SemVer::parse(u"1.2.3+a"), *SemVer::parse(u"1.2.3+b")), 0);  // build parts do not count
}

// The URL opener of the tests: records what it is asked to open.
class RecordingUrlOpener : public platform::UrlOpener {
 public:
  bool canOpen(const QUrl &) const override { return true; }
  // Records the address before answering, so a call shows up in the list whether or not it is
  // accepted.
  bool open(const QUrl &url) override {
    opened << url;
    return accept;
  }
  bool openLocalFile(const QString &path) override {
    openedFiles << path;
    return accept;
  }
  QList<QUrl> opened;
  QStringList openedFiles;
  // The answer both open methods give; it does not affect what is recorded.
  bool accept = true;
};

// Reports whatever version it was built with as the running one, which lets a test place the app
// before or level with the version on offer.
class FixedPackageInfo : public platform::PackageInfoProvider {
 public:
  explicit FixedPackageInfo(QString version) : version_(std::move(version)) {}
  platform::PackageInfo packageInfo() const override {
    return {QStringLiteral("Tarvolo"), QStringLiteral("app.tarvolo.desktop"), version_, QStringLiteral("1")};
  }

 private:
  QString version_;
};

// An HTTPS server on 127.0.0.1 with the tests' own certificate.
class TlsInstallerServer {
 public:
  // If a key or certificate file cannot be opened, the constructor returns before listening, port_
  // stays 0 and ok() is false. Tests that download assert ok() first, so a setup problem is not
  // mistaken for an updater failure.
  TlsInstallerServer() {
    QFile certFile(testDataDir() + QStringLiteral("/tls/loopback-cert.pem"));
    QFile keyFile(testDataDir() + QStringLiteral("/tls/loopback-key.pem"));
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) return;
    certificate_ = QSslCertificate(certFile.readAll(), QSsl::Pem);
    const QSslKey key(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    server_.sslSetup(certificate_, key);
    // The handler captures this and reads port_ and body when a request arrives. That is why it
    // can be registered before the port is known, and why the object must stay at its address
    // while the server lives.
    server_.route(QStringLiteral("/installer/<arg>"), [this](const QString &name, const QHttpServerRequest &request) {
      // Counted before the answer is chosen, so a 404 or a redirect is a hit too.
      ++hits;
      for (const auto &[header, value] : request.headers()) {
        // HTTP header names ignore case, so the comparison must as well. The flag is not reset
        // once set; one request with credentials is enough to fail the check.
        if (header.compare("Authorization", Qt::CaseInsensitive) == 0) sawAuthorization = true;
      }
      if (name == QLatin1String("missing.deb")) return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
      // Sends the client from HTTPS to a plain HTTP address on the same host and port, so the
      // scheme is the only thing that gets worse.
      if (name == QLatin1String("to-http.deb")) {
        QHttpServerResponse moved(QHttpServerResponder::StatusCode::Found);
        moved.setHeader("Location", QStringLiteral("http://127.0.0.1:%1/installer/tarvolo.deb").arg(port_).toUtf8());
        return moved;
      }
      return QHttpServerResponse("application/octet-stream", body);
    });
    // With no port given, the system picks a free one, which lets test runs share a machine;
    // listen() returns 0 if it fails.
    port_ = server_.listen(QHostAddress::LocalHost);
  }

  // A certificate file that opens but holds no readable PEM leaves a null certificate, which the
  // port alone would not reveal.
  bool ok() const { return port_ != 0 && !certificate_.isNull(); }
  QString url(const QString &name) const { return QStringLiteral("https://127.0.0.1:%1/installer/").arg(port_) + name; }
  QSslConfiguration clientTls() const {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Added to a copy of the default configuration, so only a client handed this copy accepts the
    // test certificate.
    tls.addCaCertificate(certificate_);
    return tls;
  }

  QByteArray body = QByteArray("installer bytes ").repeated(40000);  // 640 kB, several reads
  int hits = 0;
  bool sawAuthorization = false;

 private:
  QHttpServer server_;
  QSslCertificate certificate_;
  int port_ = 0;
};

class UpdatePromptTest : public ElementsTest {
 protected:
  // The registry and the logger outlive the test, so the opener is registered anew and the sink is
  // pointed at this fixture's own list.
  void SetUp() override {
    auto &registry = platform::PlatformRegistry::instance();
    registry.clear();
    opener = std::make_shared<RecordingUrlOpener>();
    registry.provide<platform::UrlOpener>(opener);
    Environment::instance().logger().setSink([this](LogLevel, const QString &line) { logLines << line; });
  }
  void TearDown() override {
    // The hosted prompt goes first, while the opener and the log sink it may still use exist. The
    // sink captures this fixture and has to be removed before the fixture is destroyed.
    host_.reset();
    Environment::instance().logger().setSink({});
    platform::PlatformRegistry::instance().clear();
  }

  // An offered version of nullopt stands for a version answer that has not arrived. The installer
  // and page addresses are empty unless given. Each call overwrites the prompt pointer, so a test
  // that calls it twice works with the newer prompt from then on.
  UpdatePrompt *makePrompt(QString current, std::optional<QString> offered, QString installer = {},
                           QString page = {}) {
    UpdatePromptInputs in;
    in.currentVersion = std::move(current);
    in.latestVersion = [offered] { return offered; };
    in.installerUrl = [installer] { return installer; };
    in.browserUrl = [page] { return page; };
    in.appName = QStringLiteral("Tarvolo");
    prompt = new UpdatePrompt(std::move(in));
    // Without this configuration the download would fail at the TLS handshake, as the server's
    // certificate is the tests' own.
    prompt->setDownloader(std::make_unique<UpdateDownloader>(server.clientTls()));
    // Collects the exit code where the app would quit, so the test process keeps running and can
    // check it.
    prompt->setQuit([this](int code) { quitCodes << code; });
    host(prompt, AppThemeDark::theme(), {400, 300});
    return prompt;
  }

  // Looks first and waits afterwards, so a dialog that is already open comes back at once. It
  // gives up with null after 50 rounds of 10 ms, about half a second. Visibility is checked
  // because a closed dialog can remain a child of the host for a while.
  QDialog *openDialog(const char *name) {
    for (int i = 0; i < 50; ++i) {
      for (QDialog *d : host_->findChildren<QDialog *>()) {
        if (d->objectName() == QLatin1String(name) && d->isVisible()) return d;
      }
      QTest::qWait(10);
    }
    return nullptr;
  }

  // The assertion returns from this helper only; the calling test is marked as failed but carries
  // on.
  void answer(QDialog *dialog, bool accept) {
    auto *button = dialog->findChild<QPushButton *>(accept ? QStringLiteral("dialog-accept") : QStringLiteral("dialog-reject"));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // Time is counted in steps of 10 ms and not by a clock, so the default limit means 1000 rounds
  // and can last longer on a busy machine. The status is read once more at the end, so reaching it
  // in the last round still counts.
  bool waitFor(UpdatePromptStatus status, int ms = 10000) {
    for (int waited = 0; prompt->status() != status && waited < ms; waited += 10) QTest::qWait(10);
    return prompt->status() == status;
  }

  void press() { QTest::mouseClick(prompt->button(), Qt::LeftButton); }

  TlsInstallerServer server;
  std::shared_ptr<RecordingUrlOpener> opener;
  UpdatePrompt *prompt = nullptr;
  QList<int> quitCodes;
  QStringList logLines;
};

TEST_F(UpdatePromptTest, OffersOnlyAVersionOfHigherPrecedence) {
  struct OfferCase {
    const char *name;
    const char *running;
    std::optional<const char *> offered;
    UpdatePromptStatus status;
    const char *label;    // none when nothing is shown
    const char *tooltip;
  };
  // "1.4" has to end in error, not in upToDate: a version that cannot be read says nothing about
  // which one is newer. With no answer yet, the prompt stays hidden in checking.
  const OfferCase cases[] = {
      {"newer patch, compared as numbers", "1.4.9", "1.4.10", UpdatePromptStatus::available, "Update available",
       "Update to version 1.4.10"},
      {"same version", "1.4.10", "1.4.10", UpdatePromptStatus::upToDate, nullptr, nullptr},
      {"older version", "1.5.0", "1.4.10", UpdatePromptStatus::upToDate, nullptr, nullptr},
      {"pre-release of the running version", "2.0.0", "2.0.0-beta", UpdatePromptStatus::upToDate, nullptr, nullptr},
      {"not three numbers", "1.4.9", "1.4", UpdatePromptStatus::error, "Error. Try Again.",
       "There was an issue with the update. Please try again."},
      {"no answer yet", "1.4.9", std::nullopt, UpdatePromptStatus::checking, nullptr, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    makePrompt(QString::fromLatin1(c.running),
               c.offered ? std::optional(QString::fromLatin1(*c.offered)) : std::nullopt);
    // Read without waiting, so the prompt must have worked out its status by the time makePrompt()
    // returns.
    EXPECT_EQ(prompt->status(), c.status);
    // A null label in the table means the prompt must be hidden, and its text is then not looked
    // at.
    EXPECT_EQ(prompt->isVisible(), c.label != nullptr);
    if (c.label) {
      EXPECT_EQ(prompt->button()->text(), QString::fromLatin1(c.label));
      EXPECT_EQ(prompt->button()->toolTip(), QString::fromLatin1(c.tooltip));
    }
  }
}

TEST_F(UpdatePromptTest, DownloadsIntoAPrivateFolderOverHttpsAndOpensOnlyWhatTheUserConfirms) {
  ASSERT_TRUE(server.ok());
  makePrompt(QStringLiteral("1.4.9"), QStringLiteral("1.4.10"), server.url(QStringLiteral("tarvolo_1.4.10.deb")));
  press();
  QDialog *dialog = openDialog(UpdatePrompt::kUpdateDialogName);
  ASSERT_TRUE(dialog);
  QStringList texts;
  for (QLabel *l : dialog->findChildren<QLabel *>()) texts << l->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("Update available")));
  EXPECT_TRUE(texts.contains(QStringLiteral("A new version of the app is available.")));
  EXPECT_TRUE(texts.contains(QStringLiteral("New Version: 1.4.10")));
  answer(dialog, true);
  // Nothing waits between the click and this check, so the change to downloading has to happen
  // while the click is handled.
  EXPECT_EQ(prompt->status(), UpdatePromptStatus::downloading);
  EXPECT_EQ(prompt->button()->text(), QStringLiteral("Downloading..."));
  EXPECT_EQ(prompt->button()->toolTip(), QStringLiteral("Please Wait..."));
  // The count of one hit further down proves that this press started no second request.
  press();  // does nothing while downloading

  ASSERT_TRUE(waitFor(UpdatePromptStatus::readyToInstall)) << logLines.join('\n').toStdString();
  EXPECT_EQ(server.hits, 1);
  // The installer request must not carry the user's API credentials.
  EXPECT_FALSE(server.sawAuthorization);
  EXPECT_EQ(prompt->button()->text(), QStringLiteral("Ready to install"));
  EXPECT_EQ(prompt->button()->toolTip(), QStringLiteral("Click to Install"));

  // The file: the whole body, readable by this user only, in a fresh folder of its own.
  ASSERT_TRUE(prompt->installer());
  const QFileInfo file(prompt->installer()->filePath);
  const QFileInfo folder(file.absolutePath());
  EXPECT_EQ(file.fileName(), QStringLiteral("tarvolo_1.4.10.deb"));
  // The installer must not lie directly in the shared temporary directory.
  EXPECT_NE(folder.absoluteFilePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
  // Masks out the owner's bits and requires the rest to be empty. The execute bits matter as well,
  // since on a folder they allow entering it.
  EXPECT_EQ(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                    QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
            QFileDevice::Permissions());
  // The file carries no execute bit for its owner or for others, and others cannot read it.
  EXPECT_FALSE(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOwner | QFileDevice::ExeOther));
  QFile written(file.absoluteFilePath());
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), server.body);
  written.close();

  // Not opened until the user says so; "Not Now" keeps it ready.
  QDialog *ask = openDialog(UpdatePrompt::kInstallDialogName);
  ASSERT_TRUE(ask);
  EXPECT_TRUE(opener->openedFiles.isEmpty());
  answer(ask, false);
  EXPECT_TRUE(opener->openedFiles.isEmpty());
  EXPECT_EQ(prompt->status(), UpdatePromptStatus::readyToInstall);

  // Declining left the prompt ready, so pressing the button asks again.
  press();
  ask = openDialog(UpdatePrompt::kInstallDialogName);
  ASSERT_TRUE(ask);
  answer(ask, true);
  // The path handed over must be exactly the file checked above, and it goes through
  // openLocalFile(), not through the web address route. The app then quits once with code 0.
  EXPECT_EQ(opener->openedFiles, QStringList{file.absoluteFilePath()});
  EXPECT_TRUE(opener->opened.isEmpty());
  EXPECT_EQ(quitCodes, QList<int>{0});
  const QString kept = folder.absoluteFilePath();
  host_.reset();  // the opened installer keeps its file
  EXPECT_TRUE(QFileInfo::exists(file.absoluteFilePath()));
  // The folder outlives the prompt once the installer was opened, so the test removes it itself.
  QDir(kept).removeRecursively();
}

TEST_F(UpdatePromptTest, RefusedOrFailedDownloadsEndInTheErrorButtonAndPressingItTriesAgain) {
  ASSERT_TRUE(server.ok());
  struct RefusalCase {
    const char *name;
    QString address;
    int hitsPerTry;
  };
  // hitsPerTry counts requests that reach the TLS server's route. The redirect case expects 1: the
  // first request is counted, and its plain HTTP target must not add another.
  const RefusalCase cases[] = {
      {"plain HTTP is refused before any request", QStringLiteral("http://127.0.0.1:1/installer/tarvolo.deb"), 0},
      {"status 404", server.url(QStringLiteral("missing.deb")), 1},
      {"a redirect that leaves HTTPS", server.url(QStringLiteral("to-http.deb")), 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // One server serves all the cases, so the count starts again for each.
    server.hits = 0;
    makePrompt(QStringLiteral("1.4.9"), QStringLiteral("1.4.10"), c.address);
    press();
    QDialog *dialog = openDialog(UpdatePrompt::kUpdateDialogName);
    ASSERT_TRUE(dialog);
    answer(dialog, true);
    ASSERT_TRUE(waitFor(UpdatePromptStatus::error));
    EXPECT_EQ(prompt->button()->text(), QStringLiteral("Error. Try Again."));
    EXPECT_EQ(prompt->button()->toolTip(), QStringLiteral("There was an issue with the update. Please try again."));
    EXPECT_EQ(server.hits, c.hitsPerTry);
    EXPECT_FALSE(prompt->installer());
    press();  // straight into a new download, no dialog
    // waitFor() returns at once if the status is still error, so the press must have left that
    // status, or finished the new try, before it returned. For the 404 case the total then goes
    // from 1 to 2.
    ASSERT_TRUE(waitFor(UpdatePromptStatus::error));
    EXPECT_EQ(server.hits, 2 * c.hitsPerTry);
    EXPECT_TRUE(opener->openedFiles.isEmpty());
  }
}

TEST_F(UpdatePromptTest, AnInstallerChangedAfterItsDownloadIsNeverOpened) {
  ASSERT_TRUE(server.ok());
  makePrompt(QStringLiteral("1.4.9"), QStringLiteral("1.4.10"), server.url(QStringLiteral("tarvolo.deb")));
  press();
  answer(openDialog(UpdatePrompt::kUpdateDialogName), true);
  ASSERT_TRUE(waitFor(UpdatePromptStatus::readyToInstall));
  QDialog *ask = openDialog(UpdatePrompt::kInstallDialogName);
  ASSERT_TRUE(ask);
  {
    // Overwrites one byte in place, turning "installer bytes" into "installer Xytes". The length
    // stays at 640,000 bytes, so a check of the size alone would miss it. The inner block closes
    // the file, which writes the change to disk before the dialog is answered.
    QFile file(prompt->installer()->filePath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(10);
    file.write("X");
  }
  answer(ask, true);
  // Accepting the dialog has to notice the change then and there: the prompt goes to error,
  // nothing is opened and the app does not quit.
  EXPECT_EQ(prompt->status(), UpdatePromptStatus::error);
  EXPECT_TRUE(opener->openedFiles.isEmpty());
  EXPECT_TRUE(quitCodes.isEmpty());
}

TEST_F(UpdatePromptTest, WithoutAnInstallerForThisPlatformUpdateNowOpensTheDownloadPage) {
  makePrompt(QStringLiteral("1.4.9"), QStringLiteral("1.4.10"), QString(), QStringLiteral("https://tarvolo.app/download"));
  press();
  answer(openDialog(UpdatePrompt::kUpdateDialogName), true);
  EXPECT_EQ(opener->opened, QList<QUrl>{QUrl(QStringLiteral("https://tarvolo.app/download"))});
  // Opening the page installs nothing, so the update stays on offer and the button can be pressed
  // again.
  EXPECT_EQ(prompt->status(), UpdatePromptStatus::available);
  EXPECT_EQ(server.hits, 0);

  // "Later" downloads nothing and opens nothing.
  press();
  answer(openDialog(UpdatePrompt::kUpdateDialogName), false);
  // Still the one address from the accepted dialog above.
  EXPECT_EQ(opener->opened.size(), 1);

  // Neither an installer nor a page: the error button.
  makePrompt(QStringLiteral("1.4.9"), QStringLiteral("1.4.10"));
  press();
  answer(openDialog(UpdatePrompt::kUpdateDialogName), true);
  EXPECT_EQ(prompt->status(), UpdatePromptStatus::error);
}

TEST(DesktopUrlOpenerTest, OpensOnlyExistingFilesNamedByAnAbsolutePath) {
  QList<QUrl> launched;
  // The launcher stands in for the desktop and reports success, so any refusal below comes from
  // the opener's own checks.
  platform::DesktopUrlOpener opener([&](const QUrl &url) {
    launched << url;
    return true;
  });
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("setup.deb"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.close();
  EXPECT_FALSE(opener.openLocalFile(QStringLiteral("setup.deb")));              // relative
  EXPECT_FALSE(opener.openLocalFile(dir.filePath(QStringLiteral("none.deb")))); // missing
  EXPECT_FALSE(opener.openLocalFile(dir.path()));                               // a folder
  EXPECT_FALSE(opener.openLocalFile(QString()));
  EXPECT_TRUE(launched.isEmpty());
  EXPECT_TRUE(opener.openLocalFile(file));
  EXPECT_EQ(launched, QList<QUrl>{QUrl::fromLocalFile(file)});
  // The same file was accepted a moment ago by openLocalFile(), so it is refused here for its
  // scheme and not for its path.
  EXPECT_FALSE(opener.open(QUrl::fromLocalFile(file)));  // file addresses never pass open()
}

// The sidebar widget against the demo backend, as the app runs it.
class UpdaterWidgetTest : public ElementsTest {
 protected:
  // Registers the doubles before env.init() runs, so that what it looks up in the registry is
  // theirs. The console sink is attached after init, and the client is reset before its sleeper is
  // set, so the reset cannot undo that setting.
  void start(QString running, demo::DemoBackend::Options options = {}) {
    auto &registry = platform::PlatformRegistry::instance();
    registry.clear();
    registry.provide<platform::PreferencesStore>(std::make_shared<platform::MemoryPreferences>());
    registry.provide<platform::SecureStore>(std::make_shared<platform::MemorySecureStore>());
    registry.provide<platform::PackageInfoProvider>(std::make_shared<FixedPackageInfo>(std::move(running)));
    opener = std::make_shared<RecordingUrlOpener>();
    registry.provide<platform::UrlOpener>(opener);
    auto &env = Environment::instance();
    env.resetForTesting();
    runTask(env.init());
    setDebugConsoleSink([this](const QString &line) { console << line; });
    demo = std::make_unique<DemoBackendFixture>(std::move(options));
    demo->useForApp();
    ApiClient::instance().resetForTesting();
    // Completes at once, so a delay the client asks for costs no real time.
    ApiClient::instance().setSleeper([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
  }

  // Takes the widget down before the backend and the client it talks to. One test also calls this
  // by hand after each case, so it has to bear running again when everything is already reset.
  void TearDown() override {
    host_.reset();
    demo.reset();
    ApiClient::instance().resetForTesting();
    Environment::instance().resetForTesting();
    setDebugConsoleSink({});
    platform::PlatformRegistry::instance().clear();
  }

  // Places a label under the widget in a layout with a spacing of 10, so the label's position
  // shows how much room the widget takes. It then polls for up to 500 rounds of 10 ms until the
  // cubit is loaded or failed. Running out of rounds is not reported here, so callers check the
  // state themselves.
  UpdaterWidget *show() {
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    widget = new UpdaterWidget(column);
    layout->addWidget(widget);
    below = new QLabel(QStringLiteral("below"), column);
    layout->addWidget(below);
    host(column, AppThemeDark::theme(), {300, 300});
    for (int i = 0; i < 500 && !std::holds_alternative<UpdaterWidgetLoaded>(widget->cubit()->state()) &&
                    !std::holds_alternative<UpdaterWidgetError>(widget->cubit()->state());
         ++i) {
      QTest::qWait(10);
    }
    // One more pass of the event loop lets the widget and the layout react to the final state.
    QTest::qWait(0);
    return widget;
  }

  std::unique_ptr<DemoBackendFixture> demo;
  std::shared_ptr<RecordingUrlOpener> opener;
  UpdaterWidget *widget = nullptr;
  QLabel *below = nullptr;
  QStringList console;
};

TEST_F(UpdaterWidgetTest, ANewerVersionOfTheBackendShowsTheButtonAndLeadsToTheDownloadPage) {
  demo::DemoBackend::Options options;
  options.appVersion = QStringLiteral("1.4.10");
  start(QStringLiteral("1.4.9"), options);
  show();
  const auto *loaded = std::get_if<UpdaterWidgetLoaded>(&widget->cubit()->state());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(latestVersionOf(*widget->cubit()), QStringLiteral("1.4.10"));
  ASSERT_TRUE(widget->prompt());
  EXPECT_TRUE(widget->isVisible());
  EXPECT_EQ(widget->prompt()->button()->text(), QStringLiteral("Update available"));
  EXPECT_EQ(widget->prompt()->button()->toolTip(), QStringLiteral("Update to version 1.4.10"));
  // Compares a whole console line, leading space included.
  EXPECT_TRUE(console.contains(QStringLiteral(" :: :: :: LATEST VERSION INSIDE 1.4.10")));

#ifndef Q_OS_MACOS
  // The record names no Linux installer: "Update Now" opens the download page.
  QTest::mouseClick(widget->prompt()->button(), Qt::LeftButton);
  QDialog *dialog = nullptr;
  for (int i = 0; i < 50 && !dialog; ++i) {
    // Takes a visible dialog whatever its name, as the prompt's own is the one expected here.
    for (QDialog *d : host_->findChildren<QDialog *>())
      if (d->isVisible()) dialog = d;
    if (!dialog) QTest::qWait(10);
  }
  ASSERT_TRUE(dialog);
  QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("dialog-accept")), Qt::LeftButton);
  // Stops the test before the first element is read from an empty list.
  ASSERT_EQ(opener->opened.size(), 1);
  EXPECT_TRUE(opener->opened[0].toString().endsWith(QStringLiteral("/download")));
  EXPECT_TRUE(opener->openedFiles.isEmpty());
#endif
}

TEST_F(UpdaterWidgetTest, NoUpdateOrAFailedVersionRequestShowsNothingAndTakesNoSpace) {
  struct QuietCase {
    const char *name;
    const char *offered;
    int failStatus;  // 0: the version request succeeds
  };
  // The failing cases offer 1.4.10 to a running 1.4.9, so a hidden widget there is due to the
  // failed request and not to the version comparison.
  const QuietCase cases[] = {
      {"same version", "1.4.9", 0},
      {"failed request", "1.4.10", 404},
      {"server error", "1.4.10", 503},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    demo::DemoBackend::Options options;
    options.appVersion = QString::fromLatin1(c.offered);
    start(QStringLiteral("1.4.9"), options);
    if (c.failStatus) {
      // The failure has to be scripted after start() has created the backend and before show()
      // builds the widget that asks for the version.
      const auto scripted = demo->requestJson("POST", QStringLiteral("/__demo/script"),
                                              {{"path", "/api/v2/app/version"}, {"status", c.failStatus}});
      ASSERT_EQ(scripted.status, 200);
    }
    // Drops the lines collected since start(), so the error line checked below comes from showing
    // the widget.
    console.clear();
    show();
    EXPECT_FALSE(widget->isVisible());
    // Zero means that neither the widget's height nor the layout's spacing of 10 is left above the
    // label.
    EXPECT_EQ(below->y(), 0);
    if (c.failStatus) {
      // A failed request still ends in the loaded state, only with empty version info, and no
      // prompt is built. With the same version on offer a prompt does exist, but it reports
      // upToDate and stays hidden.
      const auto *loaded = std::get_if<UpdaterWidgetLoaded>(&widget->cubit()->state());
      ASSERT_TRUE(loaded);
      EXPECT_FALSE(loaded->versionInfo.hasMembers);
      EXPECT_FALSE(widget->prompt());
      EXPECT_TRUE(std::any_of(console.begin(), console.end(),
                              [](const QString &l) { return l.startsWith(QStringLiteral("Error getting app version: ")); }));
    } else {
      ASSERT_TRUE(widget->prompt());
      EXPECT_EQ(widget->prompt()->status(), UpdatePromptStatus::upToDate);
    }
    host_.reset();
    // Each case calls start() again, so the environment, client and registry are cleared between
    // rounds as they are between tests.
    TearDown();
  }
}

}  // namespace
}  // namespace tarvolo::testing
