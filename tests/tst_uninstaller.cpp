/*
 * Exercises the uninstaller's start window (MainWindow) and its completion page (UnOk): their form
 * layout, texts, the timed progress run, the message boxes it raises, the close buttons and
 * re-translation. Each test gets a fresh temporary home from init() and a RecordingPlatform
 * installed with setPlatform(), which records removal requests and exit calls in its log. A run
 * counts as finished once a UnOk window is open, so cleanup() deletes those pages before the next
 * test. BoxAnswerer stands in for the user at any message box, and records what it saw.
 */
#include "boxanswerer.h"
#include "mainwindow.h"
#include "product.h"
#include "recordingplatform.h"
#include "testfiles.h"
#include "unok.h"
#include "windowchecks.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// A run takes (lastValue + 1) ticks; a slow, busy machine gets four times that.
static constexpr int runBound = 4 * (MainWindow::lastValue + 1) * MainWindow::tickMs;

// The uninstaller's windows over a real temporary product folder and real shortcut folders,
// with a platform that logs what it is asked to remove and removes nothing: the files must
// stay as they were.
class tst_Uninstaller : public QObject, private InstalledHome
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mainForm();
    void completionForm();
    void runRemovesAtItsPointThenCompletes();
    void whatRemainsIsToldBeforeCompletion_data();
    void whatRemainsIsToldBeforeCompletion();
    void startClickedTwiceRunsOnce();
    void refusedFolderStillRemovesShortcuts_data();
    void refusedFolderStillRemovesShortcuts();
    void unknownFoldersAreSkipped();
    void closeButtonsEndAtOnce();
    void languageChangeReappliesTexts();

private:
    // Shows the window, clicks btnNext the given number of times and then lets the event loop run
    // until a completion page opens, failing after runBound milliseconds.
    void startAndWaitForCompletion(MainWindow &window, int clicks = 1);
    QStringList everything() const; // every entry below root, to see that nothing changed
    QStringList removals() const;   // what the run asked to remove, in order

    RecordingPlatform *fake = nullptr;
    std::unique_ptr<QTemporaryDir> root;
};

void tst_Uninstaller::init()
{
    root = std::make_unique<QTemporaryDir>();
    // The Desktop gets a non-ASCII name, so the product's checks cannot rely on the folder being
    // called "Desktop".
    layOut(root->filePath(u"home"_s), u"桌面"_s, Product::shortcutName());
    for (const QString &file :
         QStringList{product + u"/uninstaller"_s, product + u"/lessons/第一课.txt"_s,
                     product + u"/paint/.settings"_s, desktop + u"/homework.txt"_s,
                     programs + u"/Zelvane2.0/Zelvane.desktop"_s})
        touch(file);
    // The dotfile is listed by everything() only because that walk passes QDir::Hidden, so an
    // unchanged listing also covers hidden entries.
    markHidden(product + u"/paint/.settings"_s);
    fake = new RecordingPlatform;
    fake->ownFolder = product;
    // The fake answers with the real temporary folders, so every path the run logs can be compared
    // with the layout built here.
    fake->folders = {{Platform::Folder::Desktop, desktop},
                     {Platform::Folder::Startup, startup},
                     {Platform::Folder::Programs, programs}};
    setPlatform(fake);
}

void tst_Uninstaller::cleanup()
{
    // Completion pages are top-level windows that no test deletes, so any left open are removed
    // here; otherwise openWindows<UnOk>() in the next test would find them at once. The fake is
    // unset before it is deleted.
    qDeleteAll(openWindows<UnOk>());
    setPlatform(nullptr);
    delete fake;
}

QStringList tst_Uninstaller::everything() const
{
    QStringList found;
    // Files and folders at every depth, hidden ones included, without "." and "..". The list is
    // sorted so that comparing two snapshots does not depend on the order the directories are
    // walked.
    QDirIterator it(root->path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    found.sort();
    return found;
}

QStringList tst_Uninstaller::removals() const
{
    const QString lnk = u"/"_s + Product::shortcutName();
    // The order is the product folder, the Desktop shortcut, the program group and the Startup
    // shortcut. Shortcuts are asked for with deleteEntry, while the group, being a folder, is
    // asked for with removeTree.
    return {u"emptyProgramFolder"_s, u"deleteEntry "_s + desktop + lnk,
            u"removeTree "_s + programs + u"/Zelvane2.0"_s, u"deleteEntry "_s + startup + lnk};
}

void tst_Uninstaller::startAndWaitForCompletion(MainWindow &window, int clicks)
{
    window.show();
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(child<QPushButton>(&window, "btnNext"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!openWindows<UnOk>().isEmpty(), runBound);
}

void tst_Uninstaller::mainForm()
{
    MainWindow window;
    // The size, the frameless flag, the central widget's name and each child's exact geometry must
    // all match the form.
    checkForm(&window, "MainWindow", {570, 462}, Qt::FramelessWindowHint, "centralWidget",
              {{"btnClose", "QPushButton", {485, 56, 58, 37}},
               {"progressBar", "QProgressBar", {90, 420, 450, 13}},
               {"label", "QLabel", {90, 400, 91, 16}},
               {"btnNext", "QPushButton", {390, 270, 92, 41}}});
    QCOMPARE(window.styleSheet(), QString());
    auto *bar = child<QProgressBar>(&window, "progressBar");
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(child<QLabel>(&window, "label")->text(), u"开始卸载 ..."_s);
    // The status label already holds its text but stays hidden until Start is clicked.
    QVERIFY(child<QLabel>(&window, "label")->isHidden());
    // The start button has no visible text; it is identified only by its accessible name.
    QCOMPARE(child<QPushButton>(&window, "btnNext")->text(), QString());
    QCOMPARE(child<QPushButton>(&window, "btnClose")->text(), QString());
    QCOMPARE(child<QPushButton>(&window, "btnNext")->accessibleName(), u"立即卸载"_s);
    QVERIFY(window.findChildren<QTimer *>().isEmpty()); // no timer before Start
    checkLooks(&window);
}

void tst_Uninstaller::completionForm()
{
    UnOk page;
    checkForm(&page, "UnOk", {516, 424}, Qt::FramelessWindowHint, "centralwidget",
              {{"btnClose", "QPushButton", {425, 18, 58, 36}}});
    QCOMPARE(child<QPushButton>(&page, "btnClose")->text(), QString());
    checkLooks(&page);
}

void tst_Uninstaller::runRemovesAtItsPointThenCompletes()
{
    MainWindow window;
    auto *bar = child<QProgressBar>(&window, "progressBar");
    QList<int> values;
    connect(bar, &QProgressBar::valueChanged, this, [&values](int v) { values << v; });
    // Each removal is asked for when the bar stands at its point, in the list's order.
    QList<int> barAtRemovals;
    // Called by the fake for every removal request, so it samples the bar at the moment each one
    // is asked for.
    fake->onIntent = [&](const QString &) { barAtRemovals << bar->value(); };
    const QStringList before = everything();

    BoxAnswerer noBox;
    window.show();
    QTest::mouseClick(child<QPushButton>(&window, "btnNext"), Qt::LeftButton);
    // Clicking Start shows the status label at once, before the first tick.
    QVERIFY(child<QLabel>(&window, "label")->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!openWindows<UnOk>().isEmpty(), runBound);
    QVERIFY2(!noBox.seen, qPrintable(noBox.text)); // everything it meant to remove went

    QCOMPARE(fake->log, removals());
    // All four requests happen at the same tick, removalValue, rather than being spread over the
    // run.
    QCOMPARE(barAtRemovals, QList<int>(4, MainWindow::removalValue));
    QCOMPARE(everything(), before); // the fake changes nothing

    QList<int> expected;
    // Each value from 1 to lastValue must appear exactly once, in order: no tick may be skipped or
    // repeated.
    for (int v = 1; v <= MainWindow::lastValue; ++v)
        expected << v;
    QCOMPARE(values, expected);
    // The last value, lastValue, must also be the bar's maximum of 100.
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(window.isHidden());
    QCOMPARE(openWindows<UnOk>().size(), 1);
    QVERIFY(openWindows<UnOk>().first()->isVisible());
    for (QTimer *timer : window.findChildren<QTimer *>())
        QVERIFY(!timer->isActive());
    // After a pause there is still only one completion page and no extra ticks, so the timer
    // really stopped.
    QTest::qWait(200);
    QCOMPARE(openWindows<UnOk>().size(), 1);
    QCOMPARE(values.size(), MainWindow::lastValue);
    // Completing a run never exits the process; only the close buttons do.
    QVERIFY(fake->exits().isEmpty());
}

void tst_Uninstaller::whatRemainsIsToldBeforeCompletion_data()
{
    QTest::addColumn<QStringList>("failed"); // below the product folder, then the group
    QTest::addColumn<QStringList>("kept");   // below the product folder
    QTest::addColumn<QString>("text");       // the box's, with <product> and <group> for theirs
    QTest::newRow("in use") << QStringList{u"lessons/第一课.txt"_s, u"Zelvane.desktop"_s}
                            << QStringList()
                            << u"有些文件未能删除，它们仍在：\n\n<product>/lessons\n<group>\n\n"
                               "请关闭正在使用这些文件的程序，然后手动删除它们。"_s;
    // Left by design, not for a program that holds them: nothing to close.
    QTest::newRow("another disk, a pipe")
        << QStringList() << QStringList{u"disk"_s, u"lessons/pipe"_s}
        << u"<product> 中的以下内容属于另一个磁盘或是特殊文件，没有删除：\ndisk\nlessons/pipe"_s;
}

void tst_Uninstaller::whatRemainsIsToldBeforeCompletion()
{
    QFETCH(QStringList, failed);
    QFETCH(QStringList, kept);
    QFETCH(QString, text);
    const QString group = programs + u"/Zelvane2.0"_s;
    if (!failed.isEmpty()) {
        // failed[0] lies below the product folder and failed[1] below the group, matching the two
        // lines the box text lists.
        fake->leaving[product].failed = {product + u"/"_s + failed[0]};
        fake->leaving[group].failed = {group + u"/"_s + failed[1]};
    }
    for (const QString &entry : kept)
        fake->leaving[product].kept << product + u"/"_s + entry;
    MainWindow window;
    BoxAnswerer answerer(QMessageBox::Ok);
    bool completionFirst = true;
    // Records whether the completion page was already open when the box appeared; it must not be,
    // because the warning comes first.
    answerer.whenSeen = [&] { completionFirst = !openWindows<UnOk>().isEmpty(); };
    startAndWaitForCompletion(window);

    QVERIFY(answerer.seen);
    QVERIFY(!completionFirst);
    QCOMPARE(answerer.title, u"卸载未完成"_s);
    QCOMPARE(answerer.icon, QMessageBox::Warning);
    QCOMPARE(answerer.parent, &window);
    // Example: a failure at lessons/第一课.txt below the product folder is reported as the line
    // "<product>/lessons", i.e. its folder. A failure in the group is reported as the group
    // itself. The whole text is converted to native separators.
    text.replace(u"<product>"_s, product).replace(u"<group>"_s, group);
    QCOMPARE(answerer.text, QDir::toNativeSeparators(text));
    // The rest was asked for all the same, and the run went on to its end as always.
    QCOMPARE(fake->log, removals());
    QVERIFY(fake->exits().isEmpty());
}

void tst_Uninstaller::startClickedTwiceRunsOnce()
{
    BoxAnswerer noBox;
    MainWindow window;
    QList<int> values;
    connect(child<QProgressBar>(&window, "progressBar"), &QProgressBar::valueChanged, this,
            [&values](int v) { values << v; });
    // Three clicks before completion, and one more afterwards on the hidden button, must still
    // produce one run: one set of requests, one page, one timer and lastValue ticks.
    startAndWaitForCompletion(window, 3);
    QTest::mouseClick(child<QPushButton>(&window, "btnNext"), Qt::LeftButton); // hidden by now
    QTest::qWait(300);
    QCOMPARE(fake->log, removals());
    QCOMPARE(openWindows<UnOk>().size(), 1);
    QCOMPARE(window.findChildren<QTimer *>().size(), 1);
    QCOMPARE(values.size(), MainWindow::lastValue);
    QVERIFY2(!noBox.seen, qPrintable(noBox.text));
}

void tst_Uninstaller::refusedFolderStillRemovesShortcuts_data()
{
    QTest::addColumn<QString>("relativeFolder");
    // The folder refused is the home, its Desktop, or the temporary root that holds the home.
    QTest::newRow("home") << "home";
    QTest::newRow("Desktop") << "home/桌面";
    QTest::newRow("holds home") << ".";
}

void tst_Uninstaller::refusedFolderStillRemovesShortcuts()
{
    QFETCH(QString, relativeFolder);
    const QString folder = QDir::cleanPath(root->filePath(relativeFolder));
    // The canary file leaves the refused folder with content, so it is not empty.
    touch(folder + u"/canary.txt"_s);
    fake->ownFolder = folder;
    const auto restore = keepEnvironment({"HOME"});
    qputenv("HOME", QFile::encodeName(home));
    // The Desktop is told apart by the platform's answer, so it is refused even by its
    // Chinese name.
    MainWindow window;
    BoxAnswerer answerer(QMessageBox::Ok);
    startAndWaitForCompletion(window);

    // The folder is not emptied, and the user is told why; the shortcuts and the group still go.
    QCOMPARE(fake->log, removals().mid(1));
    QCOMPARE(answerer.text,
             QDir::toNativeSeparators(folder)
                 + u" 是受保护的文件夹（系统或用户的文件夹、程序搜索路径中的文件夹，或包含它们的"
                   "文件夹），不属于本产品，因此没有删除其中的任何文件。"_s);
    QVERIFY(openWindows<UnOk>().first()->isVisible());
}

void tst_Uninstaller::unknownFoldersAreSkipped()
{
    // Never a shortcut or group relative to the current folder.
    fake->folders.clear();
    MainWindow window;
    startAndWaitForCompletion(window);
    QCOMPARE(fake->log, QStringList{u"emptyProgramFolder"_s});

    // Any name goes to the removals as it is: no cmd reads them.
    const QString expanded = root->filePath(u"Programs %X%"_s);
    fake->folders = {{Platform::Folder::Programs, expanded}};
    fake->log.clear();
    // Without this, the wait for the second run would succeed at once because the first page is
    // still open.
    qDeleteAll(openWindows<UnOk>()); // the first run's
    MainWindow again;
    BoxAnswerer noBox(QMessageBox::Ok);
    // A box with an OK answer is ready, yet none may appear.
    startAndWaitForCompletion(again);
    QCOMPARE(fake->log, (QStringList{u"emptyProgramFolder"_s,
                                     u"removeTree "_s + expanded + u"/Zelvane2.0"_s}));
    QVERIFY2(!noBox.seen, qPrintable(noBox.text));
}

void tst_Uninstaller::closeButtonsEndAtOnce()
{
    MainWindow window;
    window.show();
    // Clicking close exits with code 0 straight away, with no confirmation box. The fake records
    // the exit instead of ending the test.
    QTest::mouseClick(child<QPushButton>(&window, "btnClose"), Qt::LeftButton);
    QCOMPARE(fake->exits(), QList<int>{0});
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    UnOk page;
    page.show();
    QTest::mouseClick(child<QPushButton>(&page, "btnClose"), Qt::LeftButton);
    QCOMPARE(fake->exits(), (QList<int>{0, 0}));
    QCOMPARE(fake->log, (QStringList{u"exitProcess 0"_s, u"exitProcess 0"_s}));
}

void tst_Uninstaller::languageChangeReappliesTexts()
{
    MainWindow window;
    UnOk page;
    auto *label = child<QLabel>(&window, "label");
    // Stale texts are set first so that the language-change event has to rewrite them from the
    // form.
    label->setText(u"stale"_s);
    child<QPushButton>(&window, "btnNext")->setText(u"stale"_s);
    window.setWindowTitle(u"stale"_s);
    page.setWindowTitle(u"stale"_s);
    for (QWidget *w : std::initializer_list<QWidget *>{&window, &page}) {
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(w, &change);
        // Both windows take the title "MainWindow" again.
        QCOMPARE(w->windowTitle(), u"MainWindow"_s);
    }
    QCOMPARE(label->text(), u"开始卸载 ..."_s);
    // The button returns to having no text, like the form.
    QCOMPARE(child<QPushButton>(&window, "btnNext")->text(), QString());
    QVERIFY(label->isHidden()); // re-translation does not show it
}

QTEST_MAIN(tst_Uninstaller)
#include "tst_uninstaller.moc"
