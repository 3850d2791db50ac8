#include "product.h"
#include "recordingplatform.h"
#include "testfiles.h"
#include "uninstallation.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Result = Uninstallation::Result;

Q_DECLARE_METATYPE(Uninstallation::Result)

// What the uninstallation makes of each answer the platform gives, entry by entry, over a real
// temporary home (the product folder's checks look at it) and a platform that removes nothing.
class tst_Uninstallation : public QObject, private InstalledHome
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyOutcomeIsReported_data();
    void everyOutcomeIsReported();
    void protectedOrUnprovenFolderIsNotEmptied_data();
    void protectedOrUnprovenFolderIsNotEmptied();
    void folderThatCannotBeNamedIsSkipped();

private:
    QList<Uninstallation::Step> run(const QString &ownFolderAtStart = {});

    RecordingPlatform *fake = nullptr;
    std::unique_ptr<QTemporaryDir> root;
    QString lnk, group;
};

void tst_Uninstallation::init()
{
    root = std::make_unique<QTemporaryDir>();
    lnk = Product::shortcutName();
    layOut(root->filePath(u"home"_s), u"Desktop"_s, lnk);
    group = programs + u"/"_s + Product::groupName();
    touch(product + u"/uninstaller"_s);
    touch(group + u"/Zelvane.desktop"_s);
    fake = new RecordingPlatform;
    fake->ownFolder = product;
    fake->folders = {{Platform::Folder::Desktop, desktop},
                     {Platform::Folder::Startup, startup},
                     {Platform::Folder::Programs, programs}};
    setPlatform(fake);
}

void tst_Uninstallation::cleanup()
{
    setPlatform(nullptr);
    delete fake;
}

QList<Uninstallation::Step> tst_Uninstallation::run(const QString &ownFolderAtStart)
{
    return Uninstallation(ownFolderAtStart.isEmpty() ? product : ownFolderAtStart).run();
}

void tst_Uninstallation::everyOutcomeIsReported_data()
{
    QTest::addColumn<int>("step"); // in the list's order: folder, Desktop, group, Startup
    QTest::addColumn<Platform::Leftovers>("left");
    QTest::addColumn<QStringList>("notPlain");
    QTest::addColumn<Result>("result");
    QTest::addColumn<bool>("told");

    Platform::Leftovers absent;
    absent.wasThere = false;
    Platform::Leftovers mount, inUse, folderInPlace;
    mount.kept = {u"mnt"_s, u"fifo"_s};
    inUse.failed = {u"lessons/open.txt"_s};
    folderInPlace.kept = {u"."_s}; // the entry itself
    QTest::newRow("all removed") << 0 << Platform::Leftovers() << QStringList() << Result::Removed
                                 << false;
    QTest::newRow("shortcut not there") << 1 << absent << QStringList() << Result::Absent << false;
    QTest::newRow("group not there") << 2 << absent << QStringList() << Result::Absent << false;
    QTest::newRow("mount and pipe kept") << 0 << mount << QStringList() << Result::Partly << true;
    QTest::newRow("file in use") << 0 << inUse << QStringList() << Result::Partly << true;
    QTest::newRow("shortcut in use") << 3 << inUse << QStringList() << Result::Partly << true;
    QTest::newRow("folder named as the shortcut")
        << 1 << folderInPlace << QStringList() << Result::NotAFile << true;
    QTest::newRow("group is a link")
        << 2 << Platform::Leftovers() << QStringList{u"group"_s} << Result::KeptWhole << true;
}

void tst_Uninstallation::everyOutcomeIsReported()
{
    QFETCH(int, step);
    QFETCH(Platform::Leftovers, left);
    QFETCH(QStringList, notPlain);
    QFETCH(Result, result);
    QFETCH(bool, told);
    const QString paths[] = {product, desktop + u"/"_s + lnk, group, startup + u"/"_s + lnk};
    const QString path = paths[step];
    // The leftovers as paths below the entry (the entry itself for ".").
    for (QString &entry : left.kept)
        entry = QDir::cleanPath(path + u"/"_s + entry);
    for (QString &entry : left.failed)
        entry = QDir::cleanPath(path + u"/"_s + entry);
    fake->leaving[path] = left;
    if (!notPlain.isEmpty())
        fake->notPlainFolders = {group};

    const QList<Uninstallation::Step> report = run();
    QCOMPARE(report.size(), 4);
    for (int i = 0; i < report.size(); ++i) {
        QCOMPARE(report[i].path, paths[i]);
        QCOMPARE(report[i].removal.kind, Product::uninstallerRemovals()[i].kind);
        QCOMPARE(report[i].result, i == step ? result : Result::Removed);
        QCOMPARE(Uninstallation::isWorthTelling(report[i]), i == step && told);
    }
    QCOMPARE(report[step].kept, result == Result::KeptWhole ? QStringList() : left.kept);
    QCOMPARE(report[step].failed, left.failed);
    // A group that is not a plain folder is not walked; the rest is asked for all the same.
    QCOMPARE(fake->log.size(), result == Result::KeptWhole ? 3 : 4);
}

void tst_Uninstallation::protectedOrUnprovenFolderIsNotEmptied_data()
{
    QTest::addColumn<QString>("folder");  // the product folder, below the temporary root
    QTest::addColumn<QString>("atStart"); // the folder the program was found in at start
    QTest::addColumn<bool>("volumeRoot");
    QTest::addColumn<Result>("result");
    // The home, its Desktop and a folder holding it: tst_uninstaller, by the box they give.
    QTest::newRow("on PATH") << "home/Zelvane2.0"
                             << "home/Zelvane2.0" << false << Result::Protected;
    QTest::newRow("a disk of its own") << "home/Zelvane2.0"
                                       << "home/Zelvane2.0" << true << Result::KeptWhole;
    QTest::newRow("moved since start") << "home/Zelvane2.0"
                                       << "home/old" << false << Result::Unproven;
}

void tst_Uninstallation::protectedOrUnprovenFolderIsNotEmptied()
{
    QFETCH(QString, folder);
    QFETCH(QString, atStart);
    QFETCH(bool, volumeRoot);
    QFETCH(Result, result);
    fake->ownFolder = QDir::cleanPath(root->filePath(folder));
    if (volumeRoot)
        fake->volumeRoots = {fake->ownFolder};
    const auto restore = keepEnvironment({"HOME", "PATH"});
    qputenv("HOME", QFile::encodeName(home));
    if (qstrcmp(QTest::currentDataTag(), "on PATH") == 0)
        setEnvironment("PATH", QDir::toNativeSeparators(product) + QDir::listSeparator()
                                   + qEnvironmentVariable("PATH"));

    const QList<Uninstallation::Step> report = run(QDir::cleanPath(root->filePath(atStart)));
    QCOMPARE(report.first().result, result);
    QVERIFY(Uninstallation::isWorthTelling(report.first()));
    // Nothing asked of the folder; the shortcuts and the group still go.
    QVERIFY(!fake->log.contains(u"emptyProgramFolder"_s));
    QCOMPARE(fake->log.size(), 3);
}

void tst_Uninstallation::folderThatCannotBeNamedIsSkipped()
{
    // Unknown, or not spelled out in full (a HOME of "."): never one under the current folder.
    fake->folders = {{Platform::Folder::Programs, u"relative/applications"_s},
                     {Platform::Folder::Startup, u"C:"_s}};
    const QList<Uninstallation::Step> report = run();
    QCOMPARE(fake->log, QStringList{u"emptyProgramFolder"_s});
    for (const Uninstallation::Step &step : report.mid(1)) {
        QCOMPARE(step.result, Result::Unknown);
        QVERIFY(step.path.isEmpty());
        QVERIFY(!Uninstallation::isWorthTelling(step));
    }
}

QTEST_GUILESS_MAIN(tst_Uninstallation)
#include "tst_uninstallation.moc"
