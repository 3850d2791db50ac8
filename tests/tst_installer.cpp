/*
 * Drives the installer's three windows, welcome (MainWindow), progress (MyInstall) and finish
 * (MyOK), by their object names. Each test gets a fresh RecordingPlatform in init, installed with
 * setPlatform, so starts, ends, opens, removals, sleeps and exits are logged rather than carried
 * out. The progress page's Mystart and Mytimepic are invoked by name to step the bar and the
 * slideshow without waiting on timers. BoxAnswerer answers each message box and records its title,
 * text, icon, buttons and parent. cleanup deletes the pages the flow created with new before it
 * removes the recorder.
 */
#include "boxanswerer.h"
#include "mainwindow.h"
#include "myinstall.h"
#include "myok.h"
#include "product.h"
#include "recordingplatform.h"
#include "testfiles.h"
#include "windowchecks.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The installer's three windows, driven by their forms' object names through a platform
// that records instead of acting, on a screen of twice the usual density.
class tst_Installer : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before it constructs the application, which is the only point
    // where the scale factor still takes effect. Pixmaps then compare against the @2x slides.
    static void initMain() { qputenv("QT_SCALE_FACTOR", "2"); } // before the application

private slots:
    void init();
    void cleanup();

    void welcomeForm();
    void welcomeEndsSplashBeforeItIsBuilt();
    void nextShowsProgressThenStartsSetup_data();
    void nextShowsProgressThenStartsSetup();
    void exitQuestion_data();
    void exitQuestion();
    void handOverAfterSetup_data();
    void handOverAfterSetup();

    void progressForm();
    void progressRunsFromConstruction();
    void progressTimelineAndHandOver();
    void slideshowCycles();

    void finishForm();
    void finishButton_data();
    void finishButton();
    void finishSkipsWhatHasNoFolder();
    void finishCloseEndsAtOnce();

    void languageChangeReappliesTexts();

private:
    // Created in init and deleted in cleanup only after setPlatform(nullptr), so no window is left
    // holding a deleted platform between tests.
    RecordingPlatform *fake = nullptr;
};

namespace {
// The recorder reports these as the Desktop and Startup folders, and finishButton_data builds its
// expected commands from the same paths.
const QString desktop = u"/home/小明/Desktop"_s;
const QString startup = u"/home/小明/.config/autostart"_s;

// A slide missing from the bundle fails the test: two empty images would compare equal.
// On a screen of twice the density, the picture drawn at twice the size.
QImage slideImage(int n, qreal ratio)
{
    const QImage slide(
        u":/new/prefix1/sourcess/b%1%2.png"_s.arg(n).arg(ratio > 1 ? u"@2x"_s : QString()));
    if (slide.isNull())
        QTest::qFail(qPrintable(u"slide %1 does not load"_s.arg(n)), __FILE__, __LINE__);
    return slide;
}

// What the windows asked to start, end, open or remove: the log without pauses and exits.
QStringList actions(const RecordingPlatform &fake)
{
    // Sleeps and exits are left out here, because tests check them on their own through sleeps()
    // and exits().
    QStringList asked;
    for (const QString &entry : fake.log)
        if (!entry.startsWith(u"sleep "_s) && !entry.startsWith(u"exitProcess "_s))
            asked << entry;
    return asked;
}
} // namespace

void tst_Installer::init()
{
    fake = new RecordingPlatform;
    fake->folders = {{Platform::Folder::Desktop, desktop}, {Platform::Folder::Startup, startup}};
    // TMP is then set to the platform's temp path, which is absolute on either system; rows that
    // need another value override it.
    setPlatform(fake);
    // A folder spelled out in full on either system; the fake starts nothing from it.
    qputenv("TMP", QDir::tempPath().toUtf8());
}

void tst_Installer::cleanup()
{
    // Pages the flow made with new live until the process ends; here each test ends it.
    qDeleteAll(openWindows<MyInstall>());
    qDeleteAll(openWindows<MyOK>());
    // The platform is cleared before the recorder it points to is deleted.
    setPlatform(nullptr);
    delete fake;
}

// checkForm holds the class name, the 560x424 size, the frameless flag, the central widget's name,
// and each button's class and geometry. The buttons carry no text, only accessible names, since
// their look comes from the picture rules in the style sheet.
void tst_Installer::welcomeForm()
{
    MainWindow window;
    checkForm(&window, "MainWindow", {560, 424}, Qt::FramelessWindowHint, "centralWidget",
              {{"btnNext", "QPushButton", {410, 285, 96, 41}},
               {"btnClose", "QPushButton", {480, 17, 58, 35}}});
    QCOMPARE(window.styleSheet(),
             u"#MainWindow\n{\n\tborder:none;\n\tbackground-color: rgba(0, 0,0, 0);\n}"_s);
    for (const char *name : {"btnNext", "btnClose"})
        QCOMPARE(child<QPushButton>(&window, name)->text(), QString());
    QCOMPARE(child<QPushButton>(&window, "btnNext")->accessibleName(), u"下一步"_s);
    QCOMPARE(child<QPushButton>(&window, "btnClose")->accessibleName(), u"关闭"_s);
    checkLooks(&window);
}

void tst_Installer::welcomeEndsSplashBeforeItIsBuilt()
{
    // This starts true, so if the window sends no intent at all, the later check fails.
    bool builtYet = true;
    // Runs at the moment the window asks the platform for anything, and notes whether a MainWindow
    // with a central widget exists yet.
    fake->onIntent = [&builtYet](const QString &) {
        builtYet = !openWindows<MainWindow>().isEmpty()
                   && openWindows<MainWindow>().first()->centralWidget();
    };
    MainWindow window;
    // The only entry ends the splash program, and it comes during construction. Constructing the
    // window does not show it.
    QCOMPARE(fake->log, QStringList{u"endProcesses loding.exe"_s});
    QVERIFY(!builtYet);
    QVERIFY(!window.isVisible());
}

void tst_Installer::nextShowsProgressThenStartsSetup_data()
{
    QTest::addColumn<QByteArray>("tmp");
    QTest::addColumn<bool>("unset");
    // An empty optional means the recorder accepts the file. A set value is the reason it gives
    // for refusing.
    QTest::addColumn<std::optional<Platform::Unfit>>("refusal"); // a refused start, and why
    QTest::addColumn<QString>("command");                        // started; or else the box's text
#ifdef Q_OS_WIN
    // The prefix makes "/tmp/..." an absolute path on Windows.
    const QString root = u"C:"_s; // a folder spelled out in full there
#else
    const QString root;
#endif
    const auto row = [&](const char *name, const QString &tmp, const QString &expected,
                         std::optional<Platform::Unfit> refusal = std::nullopt) {
        QTest::newRow(name) << (root + tmp).toUtf8() << false << refusal << expected;
    };
    const auto setupIn = [&root](const QString &tmp) {
        // For example, "/tmp/my temp dir" becomes "C:\tmp\my temp dir\setup.exe" on Windows and
        // stays "/tmp/my temp dir/setup.exe" elsewhere.
        return QDir::toNativeSeparators(root + tmp + u"/setup.exe"_s);
    };
    row("blanks", u"/tmp/my temp dir"_s, u"startHeld "_s + setupIn(u"/tmp/my temp dir"_s));
    row("Chinese", u"/tmp/临时 文件"_s, u"startHeld "_s + setupIn(u"/tmp/临时 文件"_s));
    // No setup program it may start: a box over this window, status 1, no progress page.
    const QString missing = u"找不到安装程序："_s;
    // The empty, unset and relative TMP rows expect the same box, and with no refusal set they
    // expect no holdTrusted call at all.
    QTest::newRow("empty") << QByteArray() << false << std::optional<Platform::Unfit>()
                           << missing + u"TMP 未设置"_s;
    QTest::newRow("unset") << QByteArray() << true << std::optional<Platform::Unfit>()
                           << missing + u"TMP 未设置"_s;
    QTest::newRow("relative") << QByteArray("advtmp") << false << std::optional<Platform::Unfit>()
                              << missing + u"TMP 未设置"_s;
    row("no such file", u"/tmp/空"_s, missing + setupIn(u"/tmp/空"_s), Platform::Unfit::Missing);
    row("a name cmd would change", u"/tmp/100%"_s, missing + setupIn(u"/tmp/100%"_s),
        Platform::Unfit::UnsafeName);
    row("another user's", u"/tmp"_s,
        missing + setupIn(u"/tmp"_s) + u"\n\n它不属于当前用户或系统。"_s,
        Platform::Unfit::NotOwned);
}

void tst_Installer::nextShowsProgressThenStartsSetup()
{
    QFETCH(QByteArray, tmp);
    QFETCH(bool, unset);
    QFETCH(std::optional<Platform::Unfit>, refusal);
    QFETCH(QString, command);
    // Unset removes the variable, while an empty row sets it to an empty string; both must lead to
    // the same box.
    if (unset)
        qunsetenv("TMP");
    else
        setEnvironment("TMP", QString::fromUtf8(tmp));
    fake->refusal = refusal;
    const bool starts = command.startsWith(u"startHeld"_s);

    MainWindow window;
    window.show();
    // The page comes only once setup has proven fit, and setup starts once the page shows.
    QStringList pageAt;
    // Each intent sent while a progress page exists is logged by its first word, marked shown only
    // when that page is visible and the welcome window is hidden.
    fake->onIntent = [&](const QString &intent) {
        const auto pages = openWindows<MyInstall>();
        if (!pages.isEmpty())
            pageAt << intent.section(u' ', 0, 0)
                          + (pages.first()->isVisible() && !window.isVisible() ? u" shown"_s
                                                                               : u" hidden"_s);
    };
    // Clearing here drops the endProcesses entry that construction logged.
    fake->log.clear();
    // The answerer must exist before the click, because the box is modal and would otherwise block
    // the test.
    BoxAnswerer box(QMessageBox::Ok);
    QTest::mouseClick(child<QPushButton>(&window, "btnNext"), Qt::LeftButton);

    if (starts) {
        QVERIFY(!window.isVisible());
        QCOMPARE(openWindows<MyInstall>().size(), 1);
        QVERIFY(openWindows<MyInstall>().first()->isVisible());
        // mid(9) drops the nine letters of "startHeld", leaving " <path>". The log must read
        // "holdTrusted <path>" and then "startHeld <path>", so the file is held before it is
        // started.
        QCOMPARE(fake->log, (QStringList{u"holdTrusted"_s + command.mid(9), command}));
        // holdTrusted comes before any page exists, so only startHeld is noted, and by then the
        // page is shown and the welcome window hidden.
        QCOMPARE(pageAt, QStringList{u"startHeld shown"_s});
        QVERIFY(fake->exits().isEmpty());
        QVERIFY(!box.seen);
    } else {
        QVERIFY(box.seen);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, QString::fromUtf8(MainWindow::setupFailedTitle));
        QCOMPARE(box.text, command);
        QCOMPARE(box.parent, &window);
        QCOMPARE(fake->exits(), QList<int>{1});
        QVERIFY(openWindows<MyInstall>().isEmpty());
        // A refusal means the platform was asked once and said no. TMP faults are caught before
        // anything is asked.
        QCOMPARE(fake->logged(u"holdTrusted"_s).size(), refusal ? 1 : 0); // asked, refused
        QCOMPARE(actions(*fake).size(), refusal ? 1 : 0);
        QCOMPARE(pageAt, QStringList()); // no page came and went
    }
}

// How the setup program has done by the hand-over decides what follows the progress page.
void tst_Installer::handOverAfterSetup_data()
{
    // The rows expect the finish page for a setup still running (no status) and for statuses 0,
    // 3010 and 1641. They expect the failure box for 1603 and 1.
    QTest::addColumn<std::optional<int>>("status");
    QTest::addColumn<bool>("finishPage");
    QTest::newRow("still running") << std::optional<int>() << true;
    QTest::newRow("succeeded") << std::optional<int>(0) << true;
    QTest::newRow("succeeded, restart needed") << std::optional<int>(3010) << true;
    QTest::newRow("succeeded, restart started") << std::optional<int>(1641) << true;
    QTest::newRow("failed") << std::optional<int>(1603) << false;
    QTest::newRow("failed, status 1") << std::optional<int>(1) << false;
}

void tst_Installer::handOverAfterSetup()
{
    QFETCH(std::optional<int>, status);
    QFETCH(bool, finishPage);
    fake->checkedStatus = status;
    // Made with new because the hand-over only hides the page; cleanup deletes it.
    auto *page = new MyInstall;
    page->watchSetup(7);
    page->show();
    BoxAnswerer box(QMessageBox::Ok);
    // ticksToEnd calls reach the hand-over, where the recorder's checkedStatus decides between the
    // finish page and the box.
    for (int tick = 0; tick < MyInstall::ticksToEnd; ++tick)
        QVERIFY(QMetaObject::invokeMethod(page, "Mystart"));
    QCOMPARE(openWindows<MyOK>().size(), finishPage ? 1 : 0);
    QCOMPARE(box.seen, !finishPage);
    QCOMPARE(fake->exits(), finishPage ? QList<int>() : QList<int>{1});
    if (!finishPage) {
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, QString::fromUtf8(MyInstall::setupIncompleteTitle));
        // The box names the status, for example "（代码 1603）".
        QCOMPARE(box.text, u"安装程序没有成功完成（代码 %1）。"_s.arg(*status));
    }
}

void tst_Installer::exitQuestion_data()
{
    QTest::addColumn<bool>("onProgressPage");
    QTest::addColumn<int>("answer");
    for (bool progress : {false, true}) {
        const char *page = progress ? "progress" : "welcome";
        QTest::addRow("%s, Yes", page) << progress << int(QMessageBox::Yes);
        QTest::addRow("%s, No", page) << progress << int(QMessageBox::No);
        // NoButton stands for closing the box without choosing Yes or No.
        QTest::addRow("%s, dismissed", page) << progress << int(QMessageBox::NoButton);
    }
}

void tst_Installer::exitQuestion()
{
    QFETCH(bool, onProgressPage);
    QFETCH(int, answer);
    MainWindow welcome;
    welcome.show();
    QWidget *window = &welcome;
    if (onProgressPage) {
        // With TMP from init and no refusal, Next leads to the progress page, which is the window
        // whose close button is then tested.
        QTest::mouseClick(child<QPushButton>(&welcome, "btnNext"), Qt::LeftButton);
        window = openWindows<MyInstall>().first();
    }
    // Cleared so that only what the close button causes is checked.
    fake->log.clear();

    BoxAnswerer box{QMessageBox::StandardButton(answer)};
    QTest::mouseClick(child<QPushButton>(window, "btnClose"), Qt::LeftButton);
    QVERIFY(box.seen);
    QCOMPARE(box.title, u"安装询问"_s);
    QCOMPARE(box.text, u"您确定退出zelvane2.0安装程序吗？"_s);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.defaultButton, QMessageBox::Yes);
    QCOMPARE(box.parent, window);
    QCOMPARE(box.icon, QMessageBox::Question);

    // Yes exits with status 0. No or dismissing the box leaves the window shown with every timer
    // running, so asking the question must not leave the progress page stopped.
    if (answer == QMessageBox::Yes) {
        QCOMPARE(fake->exits(), QList<int>{0});
    } else {
        QVERIFY(fake->exits().isEmpty());
        QVERIFY(window->isVisible());
        for (QTimer *timer : window->findChildren<QTimer *>())
            QVERIFY(timer->isActive());
    }
    // Whatever the answer, nothing is started, ended, opened or removed.
    QVERIFY(actions(*fake).isEmpty());
}

void tst_Installer::progressForm()
{
    // The label has no style or text, scales its contents and starts on slide 1 at the screen's
    // density. The bar runs from 0 to 100 and starts at 0.
    MyInstall page;
    checkForm(&page, "MyInstall", {579, 454}, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint,
              "centralwidget",
              {{"btnClose", "QPushButton", {500, 48, 58, 37}},
               {"label", "QLabel", {186, 158, 343, 205}},
               {"MyBar", "QProgressBar", {90, 410, 470, 13}},
               {"label_2", "QLabel", {453, 387, 81, 20}}});
    auto *label = child<QLabel>(&page, "label");
    QCOMPARE(label->styleSheet(), u""_s);
    QCOMPARE(label->text(), QString());
    QVERIFY(label->hasScaledContents());
    QCOMPARE(label->pixmap().toImage(), slideImage(1, page.devicePixelRatioF()));
    auto *bar = child<QProgressBar>(&page, "MyBar");
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(child<QLabel>(&page, "label_2")->text(), u"正在安装 ..."_s);
    checkLooks(&page);
    // Building the page asks the platform for nothing.
    QVERIFY(actions(*fake).isEmpty());
}

void tst_Installer::progressRunsFromConstruction()
{
    MyInstall page; // never shown: the timers run all the same
    QList<int> intervals;
    // Sorting both interval lists makes the check independent of the order in which the page
    // created its two timers.
    for (QTimer *timer : page.findChildren<QTimer *>()) {
        QVERIFY(timer->isActive());
        intervals << timer->interval();
    }
    std::sort(intervals.begin(), intervals.end());
    QList<int> expected{MyInstall::tickMs, MyInstall::slideIntervalMs};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(intervals, expected);
    auto *bar = child<QProgressBar>(&page, "MyBar");
    // The second tick and the second slide, each within its time and a margin.
    QTRY_COMPARE_WITH_TIMEOUT(bar->value(), 1, 2 * MyInstall::tickMs + 1000);
    QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(&page, "label")->pixmap().toImage(),
                              slideImage(2, page.devicePixelRatioF()),
                              MyInstall::slideIntervalMs + 1000);
}

void tst_Installer::progressTimelineAndHandOver()
{
    // Made with new because the hand-over hides the page and opens the finish page; cleanup
    // deletes both.
    auto *page = new MyInstall;
    page->show();
    auto *bar = child<QProgressBar>(page, "MyBar");
    QList<int> values;
    connect(bar, &QProgressBar::valueChanged, this, [&values](int v) { values << v; });
    bool shownFullDuringPause = false;
    // Takes a snapshot of the windows at the moment of the pause, which the recorder logs instead
    // of waiting.
    fake->onSleep = [&] {
        shownFullDuringPause =
            page->isVisible() && bar->value() == 100 && openWindows<MyOK>().isEmpty();
    };

    for (int tick = 1; tick < MyInstall::ticksToEnd; ++tick) {
        QVERIFY(QMetaObject::invokeMethod(page, "Mystart"));
        // Each tick before the last leaves the bar one behind the tick count: tick 1 gives 0 and
        // tick 99 gives 98.
        QCOMPARE(bar->value(), tick - 1);
    }
    QVERIFY(fake->sleeps().isEmpty());
    QVERIFY(page->isVisible());

    // The last tick: the full bar, the pause, then the finish page.
    QVERIFY(QMetaObject::invokeMethod(page, "Mystart"));
    // Only the last tick pauses, once, for handOverPauseMs.
    QCOMPARE(fake->sleeps(), QList<int>{MyInstall::handOverPauseMs});
    QVERIFY(shownFullDuringPause);
    QVERIFY(!page->isVisible());
    for (QTimer *timer : page->findChildren<QTimer *>())
        QVERIFY(!timer->isActive());
    QCOMPARE(openWindows<MyOK>().size(), 1);
    QVERIFY(openWindows<MyOK>().first()->isVisible());

    QList<int> expected;
    for (int v = 1; v < MyInstall::ticksToEnd; ++v)
        expected << v;
    // The expected changes are 1 to 99 and then the maximum 100. The first tick emits nothing
    // because the bar already holds 0, and the last one passes through 99 before it jumps to full.
    QCOMPARE(values, expected << bar->maximum());
    QVERIFY(actions(*fake).isEmpty());
    QVERIFY(fake->exits().isEmpty());
}

void tst_Installer::slideshowCycles()
{
    MyInstall page;
    auto *label = child<QLabel>(&page, "label");
    const qreal ratio = page.devicePixelRatioF(); // 2: the suite runs at 200 %
    // The value is 2 because initMain set the scale factor before the application existed.
    QCOMPARE(ratio, 2.0);
    QCOMPARE(label->pixmap().devicePixelRatio(), ratio);
    QCOMPARE(label->pixmap().toImage(), slideImage(1, ratio));
    // Every slide in turn, twice round, then the second again.
    for (int shown = 2; shown <= 2 * MyInstall::slideCount + 2; ++shown) {
        // For shown = 2 to 8, (shown-1)%3+1 gives slides 2, 3, 1, 2, 3, 1, 2.
        QVERIFY(QMetaObject::invokeMethod(&page, "Mytimepic"));
        QCOMPARE(label->pixmap().toImage(),
                 slideImage((shown - 1) % MyInstall::slideCount + 1, ratio));
    }
}

void tst_Installer::finishForm()
{
    // The finish page as the user gets it: the one the progress page opens at its end.
    MyInstall progress;
    // The finish page comes from the ticks, made with new by the progress page, and cleanup
    // deletes it.
    for (int tick = 0; tick < MyInstall::ticksToEnd; ++tick)
        QVERIFY(QMetaObject::invokeMethod(&progress, "Mystart"));
    QCOMPARE(openWindows<MyOK>().size(), 1);
    MyOK *page = openWindows<MyOK>().first();
    checkForm(page, "MyOK", {539, 437}, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint,
              "centralwidget",
              {{"btnClose", "QPushButton", {430, 18, 58, 37}},
               {"chRun", "QCheckBox", {40, 220, 41, 16}},
               {"chRunAll", "QCheckBox", {40, 250, 41, 16}},
               {"btnOK", "QPushButton", {40, 290, 71, 41}}});
    for (const char *box : {"chRun", "chRunAll"}) {
        QVERIFY(child<QCheckBox>(page, box)->isChecked());
        QVERIFY(child<QCheckBox>(page, box)->isEnabled());
        QCOMPARE(child<QCheckBox>(page, box)->text(), QString());
    }
    QCOMPARE(child<QPushButton>(page, "btnOK")->text(), QString());
    QCOMPARE(child<QPushButton>(page, "btnOK")->accessibleName(), u"完成"_s);
    QCOMPARE(child<QCheckBox>(page, "chRun")->accessibleName(), u"立即体验"_s);
    QCOMPARE(child<QCheckBox>(page, "chRunAll")->accessibleName(), u"设置开机启动"_s);
    QCOMPARE(child<QPushButton>(page, "btnClose")->accessibleName(), u"关闭"_s);
    checkLooks(page);
}

void tst_Installer::finishButton_data()
{
    QTest::addColumn<bool>("run");
    QTest::addColumn<bool>("runAll");
    // Expected actions are those other than sleeps and exits. A ticked chRun opens the Desktop
    // shortcut, and an unticked chRunAll removes the Startup shortcut.
    QTest::addColumn<QStringList>("commands");
    const QString open = u"openFile "_s + desktop + u"/Zelvane儿童电脑操作系统2.0.lnk"_s;
    const QString remove = u"deleteEntry "_s + startup + u"/Zelvane儿童电脑操作系统2.0.lnk"_s;
    QTest::newRow("both ticked") << true << true << QStringList{open};
    QTest::newRow("run only") << true << false << QStringList{open, remove};
    QTest::newRow("log-on only") << false << true << QStringList{};
    QTest::newRow("neither") << false << false << QStringList{remove};
}

void tst_Installer::finishButton()
{
    QFETCH(bool, run);
    QFETCH(bool, runAll);
    QFETCH(QStringList, commands);
    MyOK page;
    page.show();
    // The boxes have no text: a user clicks on the box itself, at their left end.
    const auto clickBox = [&page](const char *name) {
        QTest::mouseClick(child<QCheckBox>(&page, name), Qt::LeftButton, {}, QPoint(7, 8));
    };
    // They are only read when the button is pressed: toggle them back and forth first.
    for (const char *name : {"chRun", "chRunAll"}) {
        clickBox(name);
        QVERIFY(!child<QCheckBox>(&page, name)->isChecked());
        clickBox(name);
    }
    // Both boxes start ticked, so a single click unticks the one this row leaves off.
    if (!run)
        clickBox("chRun");
    if (!runAll)
        clickBox("chRunAll");
    // Toggling the boxes alone asks the platform for nothing.
    QVERIFY(actions(*fake).isEmpty());

    QTest::mouseClick(child<QPushButton>(&page, "btnOK"), Qt::LeftButton);
    QCOMPARE(actions(*fake), commands);
    QCOMPARE(fake->exits(), QList<int>{0});
}

void tst_Installer::finishSkipsWhatHasNoFolder()
{
    // Unticking chRunAll would remove the Startup shortcut, but with no folders nothing is
    // attempted, and the page still exits with 0.
    fake->folders.clear(); // neither folder can be determined
    MyOK page;
    child<QCheckBox>(&page, "chRunAll")->setChecked(false);
    child<QPushButton>(&page, "btnOK")->click();
    QCOMPARE(actions(*fake), QStringList());
    QCOMPARE(fake->exits(), QList<int>{0});

    // A Desktop shortcut that is no plain file (a link, a folder, none) is not opened.
    fake->folders = {{Platform::Folder::Desktop, desktop}};
    // The recorder reports this path as no plain file, so opening it is skipped.
    fake->notPlainFiles = {QDir(desktop).filePath(Product::shortcutName())};
    MyOK again;
    child<QPushButton>(&again, "btnOK")->click();
    QCOMPARE(actions(*fake), QStringList());
}

void tst_Installer::finishCloseEndsAtOnce()
{
    MyOK page;
    page.show();
    // Even with chRunAll unticked, closing removes nothing, because only the finish button applies
    // the boxes.
    child<QCheckBox>(&page, "chRunAll")->setChecked(false);
    // No box should appear at all, so seen must stay false.
    BoxAnswerer noBox;
    QTest::mouseClick(child<QPushButton>(&page, "btnClose"), Qt::LeftButton);
    QCOMPARE(fake->exits(), QList<int>{0});
    QVERIFY(actions(*fake).isEmpty());
    QVERIFY(!noBox.seen);
}

// Stale texts are set first so that the LanguageChange event must restore each one: window titles,
// the progress label, and the Next button's empty text and accessible name.
void tst_Installer::languageChangeReappliesTexts()
{
    MainWindow welcome;
    MyInstall progress;
    MyOK finish;
    auto *label2 = child<QLabel>(&progress, "label_2");
    auto *next = child<QPushButton>(&welcome, "btnNext");
    for (QWidget *w : std::initializer_list<QWidget *>{&welcome, &progress, &finish})
        w->setWindowTitle(u"stale"_s);
    label2->setText(u"stale"_s);
    next->setAccessibleName(u"stale"_s);
    next->setText(u"stale"_s);

    for (QWidget *w : std::initializer_list<QWidget *>{&welcome, &progress, &finish}) {
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(w, &change);
        QCOMPARE(w->windowTitle(), u"MainWindow"_s);
    }
    QCOMPARE(label2->text(), u"正在安装 ..."_s);
    QCOMPARE(next->text(), QString());
    QCOMPARE(next->accessibleName(), u"下一步"_s);
}

// Widgets need a full application. initMain runs before it is made.
QTEST_MAIN(tst_Installer)
#include "tst_installer.moc"
