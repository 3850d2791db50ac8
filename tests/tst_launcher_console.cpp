/*
 * Runs UpdateLauncher with no arguments against a RecordingPlatform whose systemBox flag is set,
 * once for a folder with no library and once with the noexport variant. Each row expects status 0
 * and exactly one showSystemBox entry, logged as the title, a colon and a blank, then the text.
 */
#include "recordingplatform.h"
#include "updatelauncher.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The launcher beside a non-GUI application object (one an update library may make): its
// boxes are the system's own, since a GUI program's stderr reaches nobody on Windows.
class tst_LauncherConsole : public QObject
{
    Q_OBJECT

private slots:
    void systemBoxInsteadOfQtBox_data();
    void systemBoxInsteadOfQtBox();
};

void tst_LauncherConsole::systemBoxInsteadOfQtBox_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("textStart");
    const QString notCorrect = u"File: orvixupdate.dll is not correct library for UpdateManager!"_s;
    // A null variant copies nothing; the expected text is only a prefix, since the loader's
    // message follows the newline.
    QTest::newRow("no library") << QString() << "Error" << notCorrect + u"\n"_s;
    QTest::newRow("no export") << "noexport"
                               << "Warning!" << notCorrect;
}

void tst_LauncherConsole::systemBoxInsteadOfQtBox()
{
    QFETCH(QString, variant);
    QFETCH(QString, title);
    QFETCH(QString, textStart);
    QTemporaryDir folder;
    if (!variant.isEmpty())
        QVERIFY(QFile::copy(QStringLiteral(SAMPLES) + u"/"_s + variant + u"/orvixupdate.dll"_s,
                            folder.filePath(u"orvixupdate.dll"_s)));
    RecordingPlatform testPlatform;
    testPlatform.ownFolder = folder.path();
    testPlatform.systemBox = true;
    setPlatform(&testPlatform);

    QByteArray program = "launcher";
    char *argv[] = {program.data(), nullptr};
    int argc = 1;
    UpdateLauncher launcher(argc, argv);
    const int status = launcher.run();
    // Unset before any check, because a failing QCOMPARE returns and would leave the platform
    // pointing at testPlatform after it is destroyed.
    setPlatform(nullptr);
    QCOMPARE(status, 0);
    const QStringList boxes = testPlatform.logged(u"showSystemBox"_s);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(title + u": "_s + textStart), qPrintable(boxes.first()));
}

QTEST_GUILESS_MAIN(tst_LauncherConsole)
#include "tst_launcher_console.moc"
