/*
 * Runs UpdateLauncher inside the test process with a RecordingPlatform installed by setPlatform,
 * while a BoxAnswerer answers any message box with Ok and records it. install copies a sample
 * library variant, and optionally updateSelf.exe, into the temporary folder given to the platform
 * as ownFolder. It also adds the address held by the library's updatemanager export to fake->code.
 * Tests then check orvixupdate.log, the recorded startProgram calls and the box. init must come
 * before install and runLauncher, and cleanup unsets the platform after each test.
 */
#include "boxanswerer.h"
#include "product.h"
#include "recordingplatform.h"
#include "testfiles.h"
#include "updatelauncher.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A library with a Qt of its own (static builds) cannot see the launcher's application object.
#ifdef QT_STATIC
const QString libraryShares = u"no"_s;
#else
// Expected after app= in the library's log; in a shared build, startsSelfUpdaterWithPath expects
// "called app=yes result=empty args=launcher|--quiet".
const QString libraryShares = u"yes"_s;
#endif
} // namespace

// The launch sequence in this process, against real libraries built for it, answering the
// real message boxes; the platform is the recording one, so the launcher's folder, the lock
// and what the system says of code are the test's, and the self-updater is not started.
class tst_Launcher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsSelfUpdaterWithPath_data();
    void startsSelfUpdaterWithPath();
    void nothingToDo_data();
    void nothingToDo();
    void noLibraryShowsLoaderError();
    void plantedLibraryIsNeverLoaded();
    void missingExportWarns();
    void plainFunctionExportWarnsWithoutCrash();
    void missingSelfUpdaterFails();
    void secondCopyEndsAtOnce();

private:
    int runLauncher();
    void install(const QString &variant, bool withSelfUpdater = true);
    QString readLog(const QString &name) const;

    std::unique_ptr<RecordingPlatform> fake;
    std::unique_ptr<QTemporaryDir> folder;
};

void tst_Launcher::init()
{
    folder = std::make_unique<QTemporaryDir>();
    fake = std::make_unique<RecordingPlatform>();
    fake->ownFolder = folder->path();
    setPlatform(fake.get());
}

void tst_Launcher::cleanup()
{
    // Unsets the global pointer before the next init's reassignment of fake destroys the object it
    // refers to.
    setPlatform(nullptr);
}

void tst_Launcher::install(const QString &variant, bool withSelfUpdater)
{
    const QString library = Product::updateLibraryName();
    QVERIFY(QFile::copy(QStringLiteral(SAMPLES) + u"/"_s + variant + u"/"_s + library,
                        folder->filePath(library)));
    if (withSelfUpdater)
        QVERIFY(QFile::copy(QStringLiteral(SAMPLES) + u"/updateSelf.exe"_s,
                            folder->filePath(u"updateSelf.exe"_s)));
    // The system would call the entry the export holds code; one exporting the function itself
    // holds its own code bytes, which are no address of code.
    QLibrary loaded(folder->filePath(library));
    // The exported symbol is read as a slot holding a pointer, and that pointer goes into
    // fake->code; the function variant is skipped, so its address stays unknown to the platform.
    // With no such export, resolve gives null and nothing is added.
    if (variant != u"function"_s)
        if (const QFunctionPointer exported = loaded.resolve("updatemanager"))
            fake->code << *reinterpret_cast<const void *const *>(exported);
}

int tst_Launcher::runLauncher()
{
    // program and option own the writable bytes argv points into and live as long as launcher;
    // argv ends with a null entry.
    QByteArray program = "launcher", option = "--quiet";
    char *argv[] = {program.data(), option.data(), nullptr};
    int argc = 2;
    UpdateLauncher launcher(argc, argv);
    return launcher.run();
}

QString tst_Launcher::readLog(const QString &name) const
{
    QFile log(folder->filePath(name));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).trimmed() : QString();
}

void tst_Launcher::startsSelfUpdaterWithPath_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("package");
    QTest::newRow("plain path") << "sample"
                                << "update.zup";
    // The name has blanks and non-ASCII letters; the expected start line puts it after the program
    // path with one space and no quotes.
    QTest::newRow("blanks inside, no quotes added") << "sample"
                                                    << "Zelvane 2.1 更新.zup";
    QTest::newRow("trailing blanks, trimmed") << "padded"
                                              << "update.zup";
}

void tst_Launcher::startsSelfUpdaterWithPath()
{
    QFETCH(QString, variant);
    QFETCH(QString, package);
    install(variant);
    QFile(folder->filePath(package)).open(QIODevice::WriteOnly);
    // The existence test takes the path as returned, blanks and all.
    if (variant == u"padded"_s)
        QFile(folder->filePath(package + u"  "_s)).open(QIODevice::WriteOnly);
    BoxAnswerer noBox(QMessageBox::Ok);
    QCOMPARE(runLauncher(), 0);
    // The library was called with the launcher's arguments joined by |, and its app= value is set
    // by libraryShares.
    QCOMPARE(readLog(u"orvixupdate.log"_s),
             u"called app=%1 result=empty args=launcher|--quiet"_s.arg(libraryShares));
    // Started by its own path, in the system's own spelling, with the path as it came.
    QCOMPARE(fake->logged(u"startProgram"_s),
             QStringList{QDir::toNativeSeparators(folder->filePath(u"updateSelf.exe"_s)) + u' '
                         + folder->filePath(package)});
    QVERIFY(!noBox.seen);
}

void tst_Launcher::nothingToDo_data()
{
    QTest::addColumn<QString>("variant");
    QTest::newRow("no package: result left null") << "sample";
    QTest::newRow("empty result") << "empty";
    QTest::newRow("result does not exist") << "missing";
    QTest::newRow("exists only once trimmed") << "padded";
}

void tst_Launcher::nothingToDo()
{
    QFETCH(QString, variant);
    install(variant);
    // Only the plain update.zup is made, so the padded result exists only once trimmed, and
    // nothing may be started.
    if (variant == u"padded"_s)
        QFile(folder->filePath(u"update.zup"_s)).open(QIODevice::WriteOnly);
    BoxAnswerer noBox(QMessageBox::Ok);
    QCOMPARE(runLauncher(), 0);
    QVERIFY(readLog(u"orvixupdate.log"_s).startsWith(u"called"_s));
    QVERIFY(fake->logged(u"startProgram"_s).isEmpty());
    QVERIFY(!noBox.seen);
}

void tst_Launcher::noLibraryShowsLoaderError()
{
    // With no library installed, loading fails; the box carries the fixed first line and then the
    // loader's message.
    BoxAnswerer box(QMessageBox::Ok);
    QCOMPARE(runLauncher(), 0);
    QVERIFY(box.seen);
    QCOMPARE(box.title, u"Error"_s);
    QCOMPARE(box.icon, QMessageBox::Critical);
    const QString head = u"File: "_s + Product::updateLibraryName()
                         + u" is not correct library for UpdateManager!\n"_s;
    QVERIFY2(box.text.startsWith(head), qPrintable(box.text));
    QVERIFY(box.text.size() > head.size()); // the loader's own words follow
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.parent, nullptr);
}

void tst_Launcher::plantedLibraryIsNeverLoaded()
{
    QTemporaryDir elsewhere;
    const QString library = Product::updateLibraryName();
    QVERIFY(QFile::copy(QStringLiteral(SAMPLES) + u"/sample/"_s + library,
                        elsewhere.filePath(library)));
    // Restored before any check, since a failing QCOMPARE returns from the test and would leave
    // the current directory inside a folder about to be removed.
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    BoxAnswerer box(QMessageBox::Ok);
    const int status = runLauncher();
    QDir::setCurrent(before);
    QCOMPARE(status, 0);
    // The copy in the current directory must not be loaded: the Error box appears as it does with
    // no library, and neither folder gets a log.
    QCOMPARE(box.title, u"Error"_s);
    QVERIFY(!QFile::exists(elsewhere.filePath(u"orvixupdate.log"_s)));
    QVERIFY(!QFile::exists(folder->filePath(u"orvixupdate.log"_s)));
}

void tst_Launcher::missingExportWarns()
{
    install(u"noexport"_s);
    BoxAnswerer box(QMessageBox::Ok);
    QCOMPARE(runLauncher(), 0);
    // Unlike the loader error, a missing export gives a Warning with exactly this one line, and no
    // log, since the library's entry was never called.
    QCOMPARE(box.title, u"Warning!"_s);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.text, u"File: "_s + Product::updateLibraryName()
                           + u" is not correct library for UpdateManager!"_s);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.parent, nullptr);
    QVERIFY(!QFile::exists(folder->filePath(u"orvixupdate.log"_s)));
}

void tst_Launcher::plainFunctionExportWarnsWithoutCrash()
{
    install(u"function"_s);
    BoxAnswerer box(QMessageBox::Ok);
    // install left this variant's export out of fake->code, so the launcher must refuse it before
    // calling it.
    QCOMPARE(runLauncher(), 0); // reaching this line at all: no crash
    QCOMPARE(box.title, u"Warning!"_s);
    QCOMPARE(box.text, u"File: "_s + Product::updateLibraryName()
                           + u" is not correct library for UpdateManager!"_s);
    QVERIFY(!QFile::exists(folder->filePath(u"orvixupdate.log"_s)));
}

void tst_Launcher::missingSelfUpdaterFails()
{
    install(u"sample"_s, false);
    QFile(folder->filePath(u"update.zup"_s)).open(QIODevice::WriteOnly);
    fake->startsFail = true; // as when the file is missing (the system suites start it for real)
    BoxAnswerer box(QMessageBox::Ok);
    // With the start failing, run returns 1 after one recorded attempt, and a Critical box
    // follows.
    QCOMPARE(runLauncher(), 1);
    QCOMPARE(fake->logged(u"startProgram"_s).size(), 1);
    QCOMPARE(box.title, u"Pellora"_s);
    QCOMPARE(box.text, u"更新更新管理器出错！"_s);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void tst_Launcher::secondCopyEndsAtOnce()
{
    install(u"sample"_s);
    QFile(folder->filePath(u"update.zup"_s)).open(QIODevice::WriteOnly);
    // With the lock reported as held, the launcher must end with 0 at once: no box, no library
    // call, and no platform call in fake->log.
    fake->lockHeld = true;
    BoxAnswerer noBox(QMessageBox::Ok);
    QCOMPARE(runLauncher(), 0);
    QVERIFY(!noBox.seen);
    QVERIFY(!QFile::exists(folder->filePath(u"orvixupdate.log"_s)));
    QVERIFY(fake->log.isEmpty());
}

QTEST_MAIN(tst_Launcher)
#include "tst_launcher.moc"
