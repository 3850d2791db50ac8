/*
 * Runs the installer and a driver for its finish page as child processes, and judges them by what
 * they leave in a per-test sandbox, their exit codes and their stdout. init rebuilds the sandbox
 * before every row. It puts an executable shortcut script on the desktop and a copy in the
 * autostart folder, and each touches a marker file when run. sandboxEnvironment aims HOME, the XDG
 * config and data folders and TMP into the sandbox and selects the offscreen platform; every child
 * except the splash process gets it. The setup rows vary only what TMP holds as setup.exe.
 */
#include "product.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The installer as a process: the real platform, a real application object, a sandbox of
// its own for the user's folders.
class tst_InstallerProcess : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void finishButtonEndsWithZero_data();
    void finishButtonEndsWithZero();
    void installerEndsTheSplashAndStays();
    void noSuccessWithoutASetup_data();
    void noSuccessWithoutASetup();

private:
    QProcessEnvironment sandboxEnvironment() const;
    std::unique_ptr<QTemporaryDir> sandbox;
    QString desktop, startup, marker;
};

// Runs before every test function and data row, so each row gets a fresh QTemporaryDir;
// reassigning the unique_ptr destroys the previous one together with its folder.
void tst_InstallerProcess::init()
{
    sandbox = std::make_unique<QTemporaryDir>();
    desktop = sandbox->filePath(u"home/Desktop"_s);
    startup = sandbox->filePath(u"config/autostart"_s);
    marker = sandbox->filePath(u"product started"_s);
    QVERIFY(QDir().mkpath(desktop));
    QVERIFY(QDir().mkpath(startup));
    // The product's shortcut: opening it starts the product, which leaves a mark.
    QFile shortcut(desktop + u"/"_s + Product::shortcutName());
    QVERIFY(shortcut.open(QIODevice::WriteOnly));
    // The marker's absolute path is written into the script, so the marker appearing proves the
    // shortcut ran, wherever it was started from.
    shortcut.write("#!/bin/sh\ntouch \"" + QFile::encodeName(marker) + "\"\n");
    shortcut.close();
    QVERIFY(shortcut.setPermissions(shortcut.permissions() | QFile::ExeOwner));
    // Copied after the execute bit is set, so the autostart copy is runnable too;
    // finishButtonEndsWithZero checks whether this copy is kept or removed.
    QVERIFY(QFile::copy(shortcut.fileName(), startup + u"/"_s + Product::shortcutName()));
}

QProcessEnvironment tst_InstallerProcess::sandboxEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, sandbox->filePath(u"home"_s));
    env.insert(u"XDG_CONFIG_HOME"_s, sandbox->filePath(u"config"_s));
    env.insert(u"XDG_DATA_HOME"_s, sandbox->filePath(u"data"_s));
    env.insert(u"TMP"_s, sandbox->filePath(u"tmp"_s));
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    return env;
}

// Row four has row two's values; the test tells it apart only by the word "link" in its tag.
void tst_InstallerProcess::finishButtonEndsWithZero_data()
{
    QTest::addColumn<bool>("run");
    QTest::addColumn<bool>("runAll");
    QTest::newRow("both ticked") << true << true;
    QTest::newRow("run, no start at log-on") << true << false;
    QTest::newRow("neither") << false << false;
    QTest::newRow("run, the shortcut a link: nothing opened") << true << false;
}

void tst_InstallerProcess::finishButtonEndsWithZero()
{
    QFETCH(bool, run);
    QFETCH(bool, runAll);
    const bool link = QString::fromUtf8(QTest::currentDataTag()).contains(u"link"_s);
    const QString shortcut = desktop + u"/"_s + Product::shortcutName();
    // The script moves to sandbox/elsewhere and a symbolic link replaces it, so opening the link
    // would still leave the marker.
    if (link) { // a link to a program that would leave the mark
        QVERIFY(QFile::rename(shortcut, sandbox->filePath(u"elsewhere"_s)));
        QVERIFY(QFile::link(sandbox->filePath(u"elsewhere"_s), shortcut));
    }
    QProcess driver;
    driver.setProcessEnvironment(sandboxEnvironment());
    // The two arguments are "1" or "0" for run and runAll; e.g. "run, no start at log-on" passes 1
    // then 0.
    driver.start(QStringLiteral(FINISHDRIVER), {run ? u"1"_s : u"0"_s, runAll ? u"1"_s : u"0"_s});
    QVERIFY(driver.waitForFinished(20000));
    QCOMPARE(driver.exitStatus(), QProcess::NormalExit); // no crash on the way out
    QCOMPARE(driver.exitCode(), 0);

    if (link) {
        // An absence cannot be polled for, so a fixed second gives an opened link time to leave
        // the marker before the check.
        QTest::qWait(1000);
        QVERIFY(!QFile::exists(marker));
        return;
    }
    if (run)
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
    const QString startupShortcut = startup + u"/"_s + Product::shortcutName();
    // A kept autostart shortcut is checked after a short wait; a removed one is polled for, for up
    // to ten seconds.
    if (runAll) {
        QTest::qWait(300);
        QVERIFY(QFile::exists(startupShortcut));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(startupShortcut), 10000);
    }
    if (!run)
        QVERIFY(!QFile::exists(marker));
    QVERIFY(QFile::exists(desktop + u"/"_s + Product::shortcutName()));
}

void tst_InstallerProcess::installerEndsTheSplashAndStays()
{
    const QString splashFolder = sandbox->filePath(u"splash"_s);
    QVERIFY(QDir().mkpath(splashFolder));
    QVERIFY(
        QFile::link(QStandardPaths::findExecutable(u"sleep"_s), splashFolder + u"/loding.exe"_s));
    QProcess splash;
    splash.start(splashFolder + u"/loding.exe"_s, {u"60"_s});
    QVERIFY(splash.waitForStarted());

    QProcess installer;
    installer.setProcessEnvironment(sandboxEnvironment());
    installer.start(QStringLiteral(INSTALLER));
    QVERIFY(installer.waitForStarted());
    // Within ten seconds of the installer's start the splash must end, and by a signal, not by its
    // sleep running out.
    QVERIFY(splash.waitForFinished(10000));
    QCOMPARE(splash.exitStatus(), QProcess::CrashExit); // ended by taskkill's stand-in
    QVERIFY(!installer.waitForFinished(1000));          // the welcome window waits for the user
    installer.terminate();
    QVERIFY(installer.waitForFinished(5000));
}

void tst_InstallerProcess::noSuccessWithoutASetup_data()
{
    QTest::addColumn<QString>("setup"); // what TMP holds as setup.exe
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("told");
    // Every rejected setup expects this text as the start of the driver's stdout; only the exit-2
    // row expects its own text, with the code in it.
    const QString missing = u"box 安装失败: 找不到安装程序："_s;
    QTest::newRow("none") << QString() << 1 << missing;
    QTest::newRow("another user's") << u"nobody's"_s << 1 << missing;
    // Mode rows write a script that exits 0 and chmod it to the row's octal mode, so only its
    // permissions differ from "ended well".
    QTest::newRow("others may write to it") << u"0757"_s << 1 << missing;
    QTest::newRow("group may write to it") << u"0775"_s << 1 << missing;
    QTest::newRow("a link to a program") << u"link"_s << 1 << missing;
    QTest::newRow("a folder") << u"folder"_s << 1 << missing;
    QTest::newRow("a FIFO, nobody writing") << u"fifo"_s << 1 << missing;
    QTest::newRow("ended with a failure")
        << u"exit 2"_s << 1 << u"box 安装未完成: 安装程序没有成功完成（代码 2）。"_s;
    QTest::newRow("ended well") << u"exit 0"_s << 0 << u"finish page"_s;
    QTest::newRow("still running") << u"sleep 20"_s << 0 << u"finish page"_s;
}

// The welcome window's Next and the progress page's end with the real platform: what the
// setup program in TMP is and how it ended decide between the finish page and a box.
void tst_InstallerProcess::noSuccessWithoutASetup()
{
    QFETCH(QString, setup);
    QFETCH(int, status);
    QFETCH(QString, told);
    const QString tmp = sandbox->filePath(u"tmp"_s), file = tmp + u"/setup.exe"_s;
    QVERIFY(QDir().mkpath(tmp));
    const bool script = setup.startsWith(u"exit"_s) || setup.startsWith(u"sleep"_s)
                        || setup.startsWith(u"0"_s) || setup == u"nobody's"_s;
    if (script) {
        QFile program(file);
        QVERIFY(program.open(QIODevice::WriteOnly));
        // The body is the row's text, except for mode rows, whose body is exit 0; e.g. "exit 2"
        // yields #!/bin/sh followed by exit 2.
        program.write("#!/bin/sh\n"
                      + (setup.startsWith(u"0"_s) ? QByteArray("exit 0") : setup.toUtf8()) + "\n");
        program.close();
        // "0757".toUInt(nullptr, 8) is 0757 (decimal 495), which lets others write; every other
        // script row gets 0755.
        const QByteArray mode = setup.startsWith(u"0"_s) ? setup.toLatin1() : "0755";
        QVERIFY(chmod(QFile::encodeName(file).constData(), mode.toUInt(nullptr, 8)) == 0);
        // chown to uid and gid 65534 needs root; if the test is not root or the call fails, the
        // row is skipped rather than run with a file the user still owns.
        if (setup == u"nobody's"_s
            && (geteuid() != 0 || chown(QFile::encodeName(file).constData(), 65534, 65534) != 0))
            QSKIP("needs root to give the file away");
    } else if (setup == u"link"_s) {
        QVERIFY(QFile::link(QStandardPaths::findExecutable(u"true"_s), file));
    } else if (setup == u"folder"_s) {
        QVERIFY(QDir().mkpath(file));
    } else if (setup == u"fifo"_s) {
        // Opening a FIFO for reading blocks until a writer appears; none ever does, yet the row
        // expects the same text as no setup at all.
        QVERIFY(mkfifo(QFile::encodeName(file).constData(), 0700) == 0);
    }
    QProcess driver;
    driver.setProcessEnvironment(sandboxEnvironment());
    driver.start(QStringLiteral(FINISHDRIVER), {u"next"_s});
    QVERIFY(driver.waitForFinished(30000));
    const QString out = QString::fromUtf8(driver.readAllStandardOutput());
    QVERIFY2(out.startsWith(told), qPrintable(out));
    QCOMPARE(driver.exitCode(), status);
}

QTEST_GUILESS_MAIN(tst_InstallerProcess)
#include "tst_installer_process.moc"
