#include "commandlines.h"
#include "platform.h"
#include "product.h"
#include "windowscommandline.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The lines Windows' own programs are handed go to the system as they are: every one is
// checked to the character, and read back with a model of Windows' splitting and cmd's quote
// rule.
class tst_Commands : public QObject
{
    Q_OBJECT

private slots:
    void formats_data();
    void formats();
    void noLineForWhatCmdWouldChange();
    void cmdRunsOnePath_data();
    void cmdRunsOnePath();
    void systemOpensOnePath();
    void split_data();
    void split();
};

namespace {
QString setupIn(const QString &folder)
{
    return WindowsCommandLines::openWithCmd(folder + u'\\' + Product::setupName());
}
} // namespace

void tst_Commands::formats_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");
    const QString lnk = Product::shortcutName();

    QTest::newRow("splash") << WindowsCommandLines::endProcesses(Product::splashName())
                            << u"taskkill /IM loding.exe /F"_s;
    QTest::newRow("setup") << setupIn(u"C:\\Temp"_s)
                           << u"cmd /V:OFF /C \"\"C:\\Temp\\setup.exe\"\""_s;
    QTest::newRow("setup, long TMP, no limit")
        << setupIn(u"C:\\"_s + QString(400, u'x'))
        << u"cmd /V:OFF /C \"\"C:\\"_s + QString(400, u'x') + u"\\setup.exe\"\""_s;
    // With delayed expansion off, !X! stays what it is: the path checked is the path run.
    QTest::newRow("setup, ! in TMP")
        << setupIn(u"C:\\t!X!"_s) << u"cmd /V:OFF /C \"\"C:\\t!X!\\setup.exe\"\""_s;
    QTest::newRow("open shortcut")
        << WindowsCommandLines::openWithCmd(u"C:\\Users\\小明\\Desktop\\"_s + lnk)
        << u"cmd /V:OFF /C \"\"C:\\Users\\小明\\Desktop\\Zelvane儿童电脑操作系统2.0.lnk\"\""_s;
    QTest::newRow("self-updater, path unquoted") << WindowsCommandLines::startProgram(
        u"D:\\Zelvane\\updateSelf.exe"_s, u"D:\\My Updates\\pkg 1.zip"_s)
                                                 << u"updateSelf.exe D:\\My Updates\\pkg 1.zip"_s;
    QTest::newRow("self-updater, %1 in path left alone")
        << WindowsCommandLines::startProgram(u"D:/Zelvane/updateSelf.exe"_s, u"D:\\a%1b"_s)
        << u"updateSelf.exe D:\\a%1b"_s;
}

void tst_Commands::formats()
{
    QFETCH(QString, command);
    QFETCH(QString, expected);
    QCOMPARE(command, expected);
}

void tst_Commands::noLineForWhatCmdWouldChange()
{
    QVERIFY(WindowsCommandLines::openWithCmd(QString()).isEmpty());
    // A quote would end the quoted path early: <shared>\q"x would run <shared>\qx\setup.exe. No
    // Windows name holds one. cmd expands %VAR% inside quotes too, with no escape on a /C line.
    for (const QString &folder : {u"C:\\shared\\q\"x"_s, u"C:\\Users\\u\\My \"Desk\""_s,
                                  u"C:\\pct3\\%PV%"_s, u"C:\\100% sure"_s}) {
        QVERIFY(setupIn(folder).isEmpty());
        QVERIFY(WindowsCommandLines::openWithCmd(folder + u"\\a.lnk"_s).isEmpty());
    }
}

void tst_Commands::cmdRunsOnePath_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QStringList>("runs");
    // cmd /?: the quotes after /C stay only if there are exactly two, with a blank and none of
    // &<>()@^| between them, around an executable file's name; else a leading quote and the
    // last quote go. Whatever the folder holds, cmd must run the one whole path.
    const QString lnk = Product::shortcutName();
    const QString folders[] = {
        u"C:\\Users\\John Smith\\Desktop"_s, u"C:\\Users\\j\\OneDrive - Company\\Desktop"_s,
        u"C:\\Users\\小明 王\\桌面"_s,       u"C:\\Users\\A&B\\Desktop"_s,
        u"C:\\Users\\x^y (2)\\Desktop"_s,    u"C:\\NoBlank\\Desktop"_s};
    for (const QString &folder : folders) {
        QTest::addRow("shortcut in %s", qPrintable(folder))
            << WindowsCommandLines::openWithCmd(folder + u'\\' + lnk) << false
            << QStringList{folder + u'\\' + lnk};
        QTest::addRow("setup in %s", qPrintable(folder))
            << setupIn(folder) << true << QStringList{folder + u"\\setup.exe"_s};
    }
}

void tst_Commands::cmdRunsOnePath()
{
    QFETCH(QString, command);
    QFETCH(bool, executable);
    QFETCH(QStringList, runs);
    const QString head = u"cmd /V:OFF /C"_s;
    QVERIFY(command.startsWith(head));
    const QString text = cmdCommandText(command.mid(head.size()),
                                        [executable](const QString &) { return executable; });
    QCOMPARE(splitWindowsCommandLine(text), runs);
}

void tst_Commands::systemOpensOnePath()
{
    // The system opens a file in a folder whose name holds a blank and cmd's special
    // characters (through the system's own cmd on Windows).
    QTemporaryDir root;
    const QString folder = root.filePath(u"a & b (c) ^d 中文 !X!"_s);
    QVERIFY(QDir().mkpath(folder));
#ifdef Q_OS_WIN
    const QString script = u"x.bat"_s;
    const QByteArray body = "@echo ran> \"%~dp0ran.txt\"\r\n";
#else
    const QString script = u"x.sh"_s;
    const QByteArray body = "#!/bin/sh\necho ran > \"$(dirname \"$0\")/ran.txt\"\n";
#endif
    QFile file(folder + u'/' + script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(body);
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    QVERIFY(platform().openFile(folder + u'/' + script));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder + u"/ran.txt"_s), 20000);
}

void tst_Commands::split_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("plain") << u"taskkill /IM loding.exe /F"_s
                           << QStringList{u"taskkill"_s, u"/IM"_s, u"loding.exe"_s, u"/F"_s};
    QTest::newRow("self-updater: the path in words")
        << u"updateSelf.exe D:\\My Updates\\pkg 1.zip"_s
        << QStringList{u"updateSelf.exe"_s, u"D:\\My"_s, u"Updates\\pkg"_s, u"1.zip"_s};
    QTest::newRow("extra blanks and tabs")
        << u"a  \t b   c "_s << QStringList{u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("quoted program") << u"\"C:\\Program Files\\x\\y.exe\" 1"_s
                                    << QStringList{u"C:\\Program Files\\x\\y.exe"_s, u"1"_s};
    QTest::newRow("escaped quote") << u"p a\\\"b"_s << QStringList{u"p"_s, u"a\"b"_s};
    QTest::newRow("backslashes before quote")
        << u"p \"a\\\\\" b"_s << QStringList{u"p"_s, u"a\\"_s, u"b"_s};
    QTest::newRow("backslashes elsewhere") << u"p a\\\\b"_s << QStringList{u"p"_s, u"a\\\\b"_s};
    QTest::newRow("empty quoted argument") << u"p \"\" x"_s << QStringList{u"p"_s, u""_s, u"x"_s};
    QTest::newRow("doubled quote inside quotes")
        << u"p \"a\"\"b\""_s << QStringList{u"p"_s, u"a\"b"_s};
    QTest::newRow("nothing") << QString() << QStringList();
}

void tst_Commands::split()
{
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    QCOMPARE(splitWindowsCommandLine(line), words);
}

QTEST_APPLESS_MAIN(tst_Commands)
#include "tst_commands.moc"
