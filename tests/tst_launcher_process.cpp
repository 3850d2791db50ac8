/*
 * Copies the built launcher binary into subfolders of a per-test temporary root, with a chosen
 * sample library and optionally updateSelf.exe, and runs it as a child process. Every child gets
 * XDG_RUNTIME_DIR pointed at a private folder under that root, so copies within one test share a
 * lock. Results come from the files the sample programs leave beside the launcher, orvixupdate.log
 * and updateSelf.log, and from exit codes, stderr and timing. Children started on the heap are
 * kept in processes, which cleanup deletes before removing the root.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The real launcher binary as a child process, copied with a library into a folder of its own.
class tst_LauncherProcess : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void silentPathsMakeNoGuiApplication_data();
    void silentPathsMakeNoGuiApplication();
    void secondCopyEndsAtOnce();
    void plantedLibraryIsNeverLoaded();
    void libraryWithItsOwnApplication();
    void withoutDisplayTheBoxGoesToStderr_data();
    void withoutDisplayTheBoxGoesToStderr();
    void onlyTheOneFileOfTheProvenFolderIsLoaded_data();
    void onlyTheOneFileOfTheProvenFolderIsLoaded();
    void cleanup();

private:
    QString makeFolder(const QString &name, const QString &variant, bool withSelfUpdater = true);
    QProcess *start(const QString &launcherFolder, const QString &qpa = u"none-such"_s);
    static QString read(const QString &file);
    // Runs `program` to its end with no display and a lock of this test's own; its status.
    int runWithoutDisplay(const QString &program, const QStringList &arguments, QByteArray *told);

    std::unique_ptr<QTemporaryDir> root;
    // Owned here; each is deleted in cleanup or the next init, and deleting a QProcess kills a
    // child that is still running.
    QList<QProcess *> processes;
};

namespace {
const QString library = QStringLiteral("orvixupdate.so");
}

void tst_LauncherProcess::init()
{
    qDeleteAll(processes);
    processes.clear();
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(root->filePath(u"runtime"_s)));
    // Private, as a runtime folder must be: Qt would make one in /tmp instead.
    QVERIFY(QFile::setPermissions(root->filePath(u"runtime"_s),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

QString tst_LauncherProcess::makeFolder(const QString &name, const QString &variant,
                                        bool withSelfUpdater)
{
    const QString folder = root->filePath(name);
    QDir().mkpath(folder);
    QFile::copy(QStringLiteral(LAUNCHER), folder + u"/launcher"_s);
    // The launcher copy is readable and executable by its owner only, so neither group nor others
    // may change it.
    QFile::setPermissions(folder + u"/launcher"_s, QFile::ReadOwner | QFile::ExeOwner);
    if (!variant.isEmpty())
        QFile::copy(QStringLiteral(SAMPLES) + u"/"_s + variant + u"/"_s + library,
                    folder + u"/"_s + library);
    if (withSelfUpdater)
        QFile::copy(QStringLiteral(SAMPLES) + u"/updateSelf.exe"_s, folder + u"/updateSelf.exe"_s);
    return folder;
}

QProcess *tst_LauncherProcess::start(const QString &launcherFolder, const QString &qpa)
{
    // Kept in processes so that a child still running when a check fails is ended in cleanup.
    auto *process = new QProcess;
    processes << process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A platform plugin that does not exist: making a GUI application would abort the program.
    env.insert(u"QT_QPA_PLATFORM"_s, qpa);
    env.insert(u"XDG_RUNTIME_DIR"_s, root->filePath(u"runtime"_s)); // a lock of this test's own
    process->setProcessEnvironment(env);
    // These arguments reappear in the library's log joined by |, e.g.
    // "args=<folder>/launcher|--from|test".
    process->start(launcherFolder + u"/launcher"_s, {u"--from"_s, u"test"_s});
    return process;
}

QString tst_LauncherProcess::read(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

void tst_LauncherProcess::silentPathsMakeNoGuiApplication_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<bool>("package");
    QTest::addColumn<bool>("updates");
    QTest::newRow("update found") << "sample" << true << true;
    QTest::newRow("blanks after the path") << "padded" << true << true;
    QTest::newRow("no update") << "sample" << false << false;
    QTest::newRow("empty result") << "empty" << true << false;
    QTest::newRow("result does not exist") << "missing" << true << false;
}

void tst_LauncherProcess::silentPathsMakeNoGuiApplication()
{
    QFETCH(QString, variant);
    QFETCH(bool, package);
    QFETCH(bool, updates);
    const QString folder = makeFolder(u"app"_s, variant);
    // The package name holds blanks, so updateSelf.log must hold the whole path in one piece.
    const QString zup = folder + u"/Zelvane 2.1 update.zup"_s;
    if (package)
        QFile(zup).open(QIODevice::WriteOnly);
    if (variant == u"padded"_s)
        QFile(zup + u"  "_s).open(QIODevice::WriteOnly); // exists as returned, blanks and all
    QProcess *launcher = start(folder);
    // A normal exit with code 0 under the nonexistent platform plugin is the evidence that none of
    // these paths made a GUI application.
    QVERIFY(launcher->waitForFinished(10000));
    QCOMPARE(launcher->exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher->exitCode(), 0);
    QCOMPARE(read(folder + u"/orvixupdate.log"_s),
             QString(u"called app=no result=empty args="_s + folder + u"/launcher|--from|test"_s));
    // The self-updater's log may appear after the launcher has ended, so it is polled for; the
    // other rows must leave no such log.
    if (updates)
        QTRY_COMPARE_WITH_TIMEOUT(read(folder + u"/updateSelf.log"_s), zup, 10000);
    else
        QVERIFY(!QFile::exists(folder + u"/updateSelf.log"_s));
}

void tst_LauncherProcess::secondCopyEndsAtOnce()
{
    // The first copy gets the slow variant and the second a package, so only the second would
    // reach the self-updater if it ran.
    const QString first = makeFolder(u"first"_s, u"slow"_s);
    const QString second = makeFolder(u"second"_s, u"sample"_s);
    QFile(second + u"/update.zup"_s).open(QIODevice::WriteOnly);
    QProcess *holder = start(first);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(first + u"/orvixupdate.log"_s),
                             10000); // holds the lock now

    // Timed from the second start: ending within 2.5 s with code 0 and no log shows it neither
    // waited for the lock nor called its library.
    QElapsedTimer clock;
    clock.start();
    QProcess *copy = start(second);
    QVERIFY(copy->waitForFinished(10000));
    QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
    QCOMPARE(copy->exitCode(), 0);
    QVERIFY2(clock.elapsed() < 2500, "the second copy waited for the first");
    QVERIFY(!QFile::exists(second + u"/orvixupdate.log"_s));
    QVERIFY(!QFile::exists(second + u"/updateSelf.log"_s));

    QVERIFY(holder->waitForFinished(10000));
    QCOMPARE(holder->exitCode(), 0);
    // Once the first has ended, the next one runs.
    QProcess *later = start(second);
    QVERIFY(later->waitForFinished(10000));
    // The same folder, run once the lock is free, now gets as far as the self-updater's log.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(second + u"/updateSelf.log"_s), 10000);
}

void tst_LauncherProcess::plantedLibraryIsNeverLoaded()
{
    // The launcher's folder has no library; the only copy sits in the planted folder, which is
    // both on LD_LIBRARY_PATH and the working directory.
    const QString folder = makeFolder(u"bare"_s, QString());
    const QString planted = root->filePath(u"planted"_s);
    QDir().mkpath(planted);
    QFile::copy(QStringLiteral(SAMPLES) + u"/sample/"_s + library, planted + u"/"_s + library);
    auto *launcher = new QProcess;
    processes << launcher;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // offscreen is a real plugin, unlike start's default, so here the launcher can show its box.
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, root->filePath(u"runtime"_s));
    env.insert(u"LD_LIBRARY_PATH"_s, planted);
    launcher->setProcessEnvironment(env);
    launcher->setWorkingDirectory(planted);
    launcher->start(folder + u"/launcher"_s);
    // It shows the "Error" box and waits for it to be answered.
    QVERIFY(!launcher->waitForFinished(1500));
    // Still running after 1.5 s with no log in either folder means the planted library was not
    // loaded; the test then kills the process.
    QCOMPARE(launcher->state(), QProcess::Running);
    QVERIFY(!QFile::exists(planted + u"/orvixupdate.log"_s));
    QVERIFY(!QFile::exists(folder + u"/orvixupdate.log"_s));
    launcher->kill();
    launcher->waitForFinished();
}

void tst_LauncherProcess::libraryWithItsOwnApplication()
{
    // The library makes its own application object and closes boxes by itself; the launcher
    // shows its box with that object instead of making a second one.
    const QString folder = makeFolder(u"ownapp"_s, u"ownapp"_s, false);
    QFile(folder + u"/update.zup"_s).open(QIODevice::WriteOnly);
    QProcess *launcher = start(folder, u"offscreen"_s);
    QVERIFY(launcher->waitForFinished(10000));
    QCOMPARE(launcher->exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher->exitCode(), 1); // no self-updater beside it
    QVERIFY(read(folder + u"/orvixupdate.log"_s).startsWith(u"called app=no"_s));
}

int tst_LauncherProcess::runWithoutDisplay(const QString &program, const QStringList &arguments,
                                           QByteArray *told)
{
    // DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are removed so no display or platform choice is
    // inherited; only the private runtime folder is added.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        env.remove(name);
    env.insert(u"XDG_RUNTIME_DIR"_s, root->filePath(u"runtime"_s));
    QProcess launcher;
    launcher.setProcessEnvironment(env);
    launcher.start(program, arguments);
    // -1 marks a timeout or a crash, since a normal exit code is never negative; told is filled
    // only on a normal exit.
    if (!launcher.waitForFinished(10000) || launcher.exitStatus() != QProcess::NormalExit)
        return -1;
    *told = launcher.readAllStandardError();
    return launcher.exitCode();
}

void tst_LauncherProcess::withoutDisplayTheBoxGoesToStderr_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<bool>("selfUpdater");
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("status");
    // Each row's told must be a substring of stderr; status is the expected exit code, 1 only
    // where the self-updater is missing or refused.
    QTest::newRow("no library") << QString() << true
                                << u"Error: File: orvixupdate.so is not correct library"_s << 0;
    QTest::newRow("no self-updater")
        << u"sample"_s << false << u"Pellora: 更新更新管理器出错！"_s << 1;
    // Their code would run in the user's name: held to the rule setup.exe meets.
    QTest::newRow("another account's library")
        << u"sample"_s << true << u"(owned by neither this user nor the system)"_s << 0;
    QTest::newRow("a library others may change")
        << u"sample"_s << true << u"(other users may change it)"_s << 0;
    QTest::newRow("a library in a folder others may change")
        << u"sample"_s << true << u"(other users may change its folder)"_s << 0;
    QTest::newRow("another account's self-updater")
        << u"sample"_s << true << u"Pellora: 更新更新管理器出错！\n\n它不属于当前用户或系统。"_s
        << 1;
}

void tst_LauncherProcess::withoutDisplayTheBoxGoesToStderr()
{
    QFETCH(QString, variant);
    QFETCH(bool, selfUpdater);
    QFETCH(QString, told);
    QFETCH(int, status);
    const QString folder = makeFolder(u"app"_s, variant, selfUpdater);
    QFile(folder + u"/update.zup"_s).open(QIODevice::WriteOnly);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    // Rows whose tag contains "library" act on the library file, the rest on updateSelf.exe; e.g.
    // "another account's self-updater" chowns updateSelf.exe.
    const QString untrusted =
        folder + (tag.contains(u"library"_s) ? u"/"_s + library : u"/updateSelf.exe"_s);
    // Giving a file to uid and gid 65534 needs root; otherwise the row is skipped.
    if (tag.startsWith(u"another account's"_s)
        && (geteuid() != 0 || chown(QFile::encodeName(untrusted).constData(), 65534, 65534) != 0))
        QSKIP("needs root to give the file away");
    // Mode 0777 lets anyone write; the folder row changes the folder's mode and the other row the
    // library's.
    if (tag.contains(u"others may change"_s))
        QVERIFY(chmod(QFile::encodeName(tag.contains(u"folder"_s) ? folder : untrusted).constData(),
                      0777)
                == 0);
    QByteArray stderrText;
    QCOMPARE(runWithoutDisplay(folder + u"/launcher"_s, {}, &stderrText), status);
    QVERIFY2(QString::fromUtf8(stderrText).contains(told), stderrText.constData());
    // A refused library must not have been called, and no row may reach the self-updater, whose
    // log would then exist.
    if (tag.contains(u"library"_s))
        QVERIFY(!QFile::exists(folder + u"/orvixupdate.log"_s)); // its code never ran
    QVERIFY(!QFile::exists(folder + u"/updateSelf.log"_s));
}

void tst_LauncherProcess::onlyTheOneFileOfTheProvenFolderIsLoaded_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("started through the dynamic loader") << "loader";
    QTest::newRow("folder name not UTF-8, look-alike beside it") << "not utf-8";
    QTest::newRow("only liborvixupdate.so") << "lib prefix";
    QTest::newRow("only haswell/orvixupdate.so") << "haswell";
}

void tst_LauncherProcess::onlyTheOneFileOfTheProvenFolderIsLoaded()
{
    QFETCH(QString, how);
    const QString sample = QStringLiteral(SAMPLES) + u"/sample/"_s + library;
    const QString folder = makeFolder(u"prod"_s, QString());
    QString program = folder + u"/launcher"_s;
    QStringList arguments;
    QStringList planted; // folders given the library under its own name
    if (how == u"loader"_s) {
        // /proc/self/exe names the loader, whose folder holds a library too.
        const QString tools = root->filePath(u"tools"_s);
        QDir().mkpath(tools);
        // The system's dynamic loader, resolved through its symbolic links, is copied so it runs
        // from a folder the test controls.
        QVERIFY(QFile::copy(QFileInfo(u"/lib64/ld-linux-x86-64.so.2"_s).canonicalFilePath(),
                            tools + u"/ld.so"_s));
        // ld.so runs with the launcher's path as its argument, and both the loader's folder and
        // the launcher's own get the library; neither copy may be loaded.
        arguments = {program};
        program = tools + u"/ld.so"_s;
        planted = {tools, folder};
    } else if (how == u"not utf-8"_s) {
        // prod\xff reads as prod\uFFFD, which is written back as the sibling's name.
        const QByteArray real = QFile::encodeName(root->path()) + "/prod\xff";
        // The folder is renamed at the byte level, since a QString path cannot spell that byte.
        QCOMPARE(std::rename(QFile::encodeName(folder).constData(), real.constData()), 0);
        planted = {root->filePath(u"prod\uFFFD"_s)};
        program = u"/bin/sh"_s;
        arguments = {u"-c"_s, u"exec \"$0\"/prod*/launcher"_s, root->path()};
    } else if (how == u"lib prefix"_s) {
        // The library exists only under a lib prefix, with no orvixupdate.so in the folder.
        QVERIFY(QFile::copy(sample, folder + u"/lib"_s + library));
    } else {
        // The library exists only in a haswell subfolder of the launcher's folder.
        planted = {folder + u"/haswell"_s};
    }
    for (const QString &where : planted) {
        QDir().mkpath(where);
        QFile::copy(sample, where + u"/"_s + library);
    }

    QByteArray told;
    // In every case the launcher must end with 0 and report on stderr that it has no correct
    // library.
    QCOMPARE(runWithoutDisplay(program, arguments, &told), 0);
    QVERIFY(told.contains("is not correct library"));
    // Appending folder checks the launcher's folder too; a log in any of these folders would mean
    // that copy ran.
    for (const QString &where : planted << folder)
        QVERIFY2(!QFile::exists(where + u"/orvixupdate.log"_s), qPrintable(where));
}

void tst_LauncherProcess::cleanup()
{
    qDeleteAll(processes);
    processes.clear();
    // A folder name that is not UTF-8 does not survive QDir's removal: rm walks the bytes.
    QProcess::execute(u"rm"_s, {u"-rf"_s, root->path()});
}

QTEST_GUILESS_MAIN(tst_LauncherProcess)
#include "tst_launcher_process.moc"
