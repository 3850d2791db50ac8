/*
 * Runs the POSIX platform layer's calls for real, against temporary folders, shell scripts and
 * child processes. Each slot makes its own QTemporaryDir. Each slot that changes environment
 * variables first passes them to keepEnvironment and keeps the result until the end of its scope.
 * initTestCase must run first: it points XDG_RUNTIME_DIR at a private temporary folder, so the
 * single-instance locks are made there and not in the machine's own runtime folder. Scripts from
 * writeScript write what they received into a file, and readAll reads it back, so most checks poll
 * that file with the QTRY macros instead of waiting on the process. The lock tests start the
 * LOCKHOLDER helper so that another process holds the lock.
 */
#include "platform.h"
#include "product.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// What each intent means on POSIX, done for real on temporary files and processes.
class tst_SystemPlatform : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsATrustedProgramWithoutWaiting();
    void reportsWhatCannotStart();
    void programGetsItsOneArgumentWhole();
    void executableCodeIsToldApart();
    void deleteEntryRemovesOneFile();
    void removeTreeLeavesWhatLinksPointTo();
    void endsOnlyProcessesOfThatName();
    void nothingIsLookedUpInOwnOrCurrentFolder();
    void specialFoldersFollowXdgAndAreNotCreated();
    void unusableHomeMakesFoldersUnknown();
    void lockIsHeldByOneProcessOnly();
    void lockIsNotPassedToStartedPrograms();
    void lockIsPrivateToTheUser();
    void startedProgramsAreReaped();

private:
    static void writeScript(const QString &path, const QByteArray &body);
    static QString readAll(const QString &path);

    // Made when the test object is constructed, so it exists before initTestCase runs. Its removal
    // at destruction takes any lock files made during the run with it.
    QTemporaryDir runtime; // the locks' folder: none left in the machine's own
};

void tst_SystemPlatform::initTestCase()
{
    // Narrowed to the owner, as the platform requires of a runtime folder it uses;
    // lockIsPrivateToTheUser shows that a folder others may write to is passed over.
    QVERIFY(QFile::setPermissions(runtime.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
}

void tst_SystemPlatform::writeScript(const QString &path, const QByteArray &body)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The shebang line makes the system run the file with /bin/sh; the body follows on the next
    // line and ends with a newline.
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    // Adds the execute bits to the existing read and write ones, so the platform can start the
    // script as a program.
    QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser));
}

QString tst_SystemPlatform::readAll(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty string, which the QTRY checks treat as not yet
    // written; trimmed drops the newline that echo appends.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

void tst_SystemPlatform::startsATrustedProgramWithoutWaiting()
{
    QTemporaryDir root;
    // The blanks and non-ASCII characters in the folder name check that the path reaches the
    // script intact.
    const QString tmp = root.filePath(u"my 临时 folder"_s);
    QVERIFY(QDir().mkpath(tmp));
    // It takes a while, and the caller must not wait for it.
    // Run from its descriptor, it knows its folder only from what it is told.
    writeScript(tmp + u"/setup.exe"_s,
                "sleep 1; echo \"$# [$*]\" > '" + QFile::encodeName(tmp) + "/ran'");

    QElapsedTimer clock;
    clock.start();
    Platform::Unfit why = Platform::Unfit::Missing;
    // why starts as Missing and is expected to be None afterwards, so the call must also write it
    // on success.
    const Platform::HeldProgram held = platform().holdTrusted(tmp + u"/setup.exe"_s, &why);
    QCOMPARE(why, Platform::Unfit::None);
    // The script sleeps one second before writing, so the 900 ms bound below shows that startHeld
    // returned without waiting for it.
    const Platform::ProcessId started = platform().startHeld(held);
    QVERIFY(started != 0);
    QVERIFY2(clock.elapsed() < 900, "startHeld waited for the program");
    // A second start of the same held program returns 0: each held program is started at most
    // once.
    QCOMPARE(platform().startHeld(held), 0); // started once
    // nullopt while the child still runs; once it has ended, exitStatus gives its exit code, 0
    // here.
    QCOMPARE(platform().exitStatus(started), std::nullopt);
    QVERIFY(!QFile::exists(tmp + u"/ran"_s));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(tmp + u"/ran"_s) && !readAll(tmp + u"/ran"_s).isEmpty(),
                             10000);
    // "0 []" means the script got no arguments: $# is 0 and $* is empty.
    QCOMPARE(readAll(tmp + u"/ran"_s), u"0 []"_s);
    QTRY_COMPARE_WITH_TIMEOUT(platform().exitStatus(started), std::optional<int>(0), 5000);
}

void tst_SystemPlatform::reportsWhatCannotStart()
{
    QTemporaryDir root;
    Platform::Unfit why = Platform::Unfit::None;
    // A path to a file that is not there gives 0 and sets why to Missing.
    QCOMPARE(platform().holdTrusted(root.filePath(u"setup.exe"_s), &why), 0); // not there
    QCOMPARE(why, Platform::Unfit::Missing);
    QCOMPARE(platform().holdTrusted(u"setup.exe"_s, &why), 0); // never the current folder's
    // 12345 was never returned by holdTrusted, so there is nothing to start and the result is 0.
    QCOMPARE(platform().startHeld(12345), 0);                  // nothing held so
    QVERIFY(!platform().startProgram(u"zelvane-no-such-program"_s, u"--flag"_s, &why));
    QVERIFY(!platform().startProgram(root.filePath(u"no-such-program"_s), u"--flag"_s, &why));
    QCOMPARE(why, Platform::Unfit::Missing);
    touch(root.filePath(u"data.txt"_s));
    // The file exists but has no execute permission, so this failure is reported as StartFailed,
    // not Missing.
    QVERIFY(!platform().startProgram(root.filePath(u"data.txt"_s), QString(), &why)); // no program
    QCOMPARE(why, Platform::Unfit::StartFailed);
    QVERIFY(!platform().openFile(root.filePath(u"missing.txt"_s)));
    // An empty path opens nothing and reports failure.
    QVERIFY(!platform().openFile(QString()));
}

void tst_SystemPlatform::programGetsItsOneArgumentWhole()
{
    QTemporaryDir root;
    const QString program = root.filePath(u"updateSelf.exe"_s);
    // Run from its descriptor, a script knows its folder only from what it is told.
    writeScript(program,
                "printf '%s [%s]' \"$#\" \"$1\" > '" + QFile::encodeName(root.path()) + "/ran'");
    // Blanks, quotes and non-ASCII characters in one path: it must reach the program as a single
    // argument, neither split nor requoted.
    const QString path = u"/home/小明/My Updates/Zelvane 2.1 \"更新\".zup"_s;
    Platform::Unfit why = Platform::Unfit::Missing;
    QVERIFY(platform().startProgram(program, path, &why));
    // Expected "1 [path]": $# must be 1 and $1 the whole path.
    QTRY_COMPARE_WITH_TIMEOUT(readAll(root.filePath(u"ran"_s)), u"1 ["_s + path + u']', 10000);
}

void tst_SystemPlatform::executableCodeIsToldApart()
{
    // A function of this program is code; a data item, the stack and nothing are not.
    static const int item = 1;
    const int local = 0;
    // touch is a function of this test program, so its address must lie in executable code.
    QVERIFY(platform().isExecutableCode(reinterpret_cast<const void *>(&touch)));
    // A static constant is a data item, and the local below is on the stack: neither is code.
    QVERIFY(!platform().isExecutableCode(&item));
    QVERIFY(!platform().isExecutableCode(&local));
    QVERIFY(!platform().isExecutableCode(nullptr));
}

void tst_SystemPlatform::deleteEntryRemovesOneFile()
{
    QTemporaryDir root;
    const QString startup = root.filePath(u"自动 start"_s);
    QVERIFY(QDir().mkpath(startup));
    const QString lnk = Product::shortcutName();
    // One file with the shortcut's name and one beside it, so the checks below can show that only
    // the named one goes.
    for (const QString &name : {lnk, u"other.lnk"_s}) {
        QFile file(startup + u"/"_s + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(platform().deleteEntry(startup + u"/"_s + lnk).nothingStays());
    // Deleting the same entry again reports wasThere as false.
    QVERIFY(!platform().deleteEntry(startup + u"/"_s + lnk).wasThere);
    QVERIFY(!QFile::exists(startup + u"/"_s + lnk));
    QVERIFY(QFile::exists(startup + u"/other.lnk"_s));
    QVERIFY(QFile::exists(startup + u"/other.lnk"_s));
    QVERIFY(QFileInfo(startup).isDir());

    QVERIFY(QFileInfo(startup).isDir());
}

void tst_SystemPlatform::removeTreeLeavesWhatLinksPointTo()
{
    QTemporaryDir root;
    const QString programs = root.filePath(u"applications"_s);
    const QString group = programs + u"/"_s + Product::groupName();
    const QString outside = root.filePath(u"outside"_s);
    // A nested folder with a blank and a non-ASCII name, so the removal must go below the first
    // level.
    QVERIFY(QDir().mkpath(group + u"/sub dir/深"_s));
    QVERIFY(QDir().mkpath(outside));
    for (const QString &file :
         QStringList{group + u"/a.desktop"_s, group + u"/sub dir/深/b"_s, outside + u"/canary"_s}) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // One link to a folder outside the group and one to a file outside it: removeTree must delete
    // the links and leave their targets.
    QVERIFY(QFile::link(outside, group + u"/link to outside"_s));
    QVERIFY(QFile::link(outside + u"/canary"_s, group + u"/sub dir/canary link"_s));

    QVERIFY(platform().removeTree(group, {}).nothingStays());
    QVERIFY(!QFileInfo::exists(group));
    QVERIFY(QFile::exists(outside + u"/canary"_s));
    // Only the group goes; the applications folder above it stays, though it is now empty.
    QVERIFY(QFileInfo(programs).isDir());
}

void tst_SystemPlatform::endsOnlyProcessesOfThatName()
{
    QTemporaryDir root;
    const QString sleep = QStandardPaths::findExecutable(u"sleep"_s);
    QVERIFY(!sleep.isEmpty());
    // sleep is started through links, so each process runs under the link's name.
    QVERIFY(QFile::link(sleep, root.filePath(u"loding.exe"_s)));
    QProcess splash;
    splash.start(root.filePath(u"loding.exe"_s), {u"60"_s});
    QVERIFY(splash.waitForStarted());
    // Only the exact name: blanks around it make another program.
    QList<QProcess *> others;
    // Names that differ from the first only by a suffix or by a leading or trailing blank;
    // endProcesses must end none of them.
    for (const QString &name : {u"loding.exe.bak"_s, u" loding.exe"_s, u"loding.exe "_s}) {
        QVERIFY(QFile::link(sleep, root.filePath(name)));
        // Parented to the test object, so each QProcess is deleted along with it.
        others << new QProcess(this);
        others.last()->start(root.filePath(name), {u"60"_s});
        QVERIFY(others.last()->waitForStarted());
    }

    platform().endProcesses(Product::splashName());
    QVERIFY(splash.waitForFinished(5000));
    // CrashExit means a signal ended the process, so endProcesses killed it well before its 60
    // seconds ran out.
    QCOMPARE(splash.exitStatus(), QProcess::CrashExit); // killed, not ended by itself
    for (QProcess *other : others) {
        // Each other process must still be running after 300 ms; it is then killed here so that
        // none outlives the test.
        QVERIFY2(!other->waitForFinished(300), qPrintable(other->program()));
        other->kill();
        other->waitForFinished();
    }

    // Nothing running under the name: nothing happens.
    platform().endProcesses(Product::splashName());
}

void tst_SystemPlatform::nothingIsLookedUpInOwnOrCurrentFolder()
{
    // xdg-open planted beside the program, in the current folder and through an empty PATH
    // entry; relative names are never taken from the current folder.
    QTemporaryDir root;
    const QString marker = root.filePath(u"planted ran"_s);
    const QString own = QCoreApplication::applicationDirPath();
    // xdg-open is planted in the program's own folder and in the current folder; any run of either
    // appends its path and arguments to the marker file.
    const QStringList planted = {own + u"/xdg-open"_s, root.filePath(u"xdg-open"_s)};
    for (const QString &tool : planted)
        writeScript(tool, "echo \"$0 $*\" >> \"" + QFile::encodeName(marker) + "\"");
    // A link to the program's folder on PATH is that folder.
    QVERIFY(QFile::link(own, root.filePath(u"ownlink"_s)));
    const auto restore = keepEnvironment({"PATH"});
    const QString before = QDir::currentPath();
    const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
    QDir::setCurrent(root.path());
    // PATH holds a link to the program's folder, an empty entry, which shells take as the current
    // folder, and a folder that does not exist.
    qputenv("PATH", QFile::encodeName(root.filePath(u"ownlink"_s)) + "::/nowhere");

    touch(root.filePath(u"shortcut.lnk"_s));
    touch(root.filePath(u"group/inside"_s));
    touch(root.filePath(u"document.txt"_s));
    // Relative names fail, and are reported in failed as given; nothing in the current folder is
    // touched.
    QCOMPARE(platform().deleteEntry(u"shortcut.lnk"_s).failed, QStringList{u"shortcut.lnk"_s});
    QCOMPARE(platform().removeTree(u"group"_s, {}).failed, QStringList{u"group"_s});
    QVERIFY(QFileInfo::exists(root.filePath(u"shortcut.lnk"_s)));
    QVERIFY(QFileInfo::exists(root.filePath(u"group/inside"_s)));
    // A relative name is refused, and an absolute one still fails, because PATH offers no xdg-open
    // except the planted ones.
    QVERIFY(!platform().openFile(u"document.txt"_s));
    QVERIFY(!platform().openFile(root.filePath(u"document.txt"_s))); // no xdg-open on PATH
    QVERIFY(platform().deleteEntry(root.filePath(u"shortcut.lnk"_s)).nothingStays());
    QVERIFY(platform().removeTree(root.filePath(u"group"_s), {}).nothingStays());

    // Gives any planted script that did start time to write the marker before it is checked.
    QTest::qWait(300);
    for (const QString &tool : planted)
        QFile::remove(tool);
    QVERIFY(!QFileInfo::exists(root.filePath(u"shortcut.lnk"_s)));
    QVERIFY(!QFileInfo::exists(root.filePath(u"group"_s)));
    // On failure, the marker's contents show which planted tool ran and with what arguments.
    QVERIFY2(!QFile::exists(marker), qPrintable(readAll(marker)));
}

void tst_SystemPlatform::unusableHomeMakesFoldersUnknown()
{
    const auto restore = keepEnvironment({"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"});
    qunsetenv("XDG_CONFIG_HOME");
    // A relative XDG_DATA_HOME is ignored, so Programs must not be taken from it.
    qputenv("XDG_DATA_HOME", "relative/data"); // ignored, as the XDG rules say
    // HOME is tried once unset and once relative; both leave home unusable, so each special folder
    // must come back empty.
    for (const QByteArray &home : {QByteArray(), QByteArray("relative/home")}) {
        if (home.isEmpty())
            qunsetenv("HOME");
        else
            qputenv("HOME", home);
        QCOMPARE(platform().folderPath(Platform::Folder::Desktop), QString());
        QCOMPARE(platform().folderPath(Platform::Folder::Startup), QString());
        QCOMPARE(platform().folderPath(Platform::Folder::Programs), QString());
    }
    // An absolute XDG folder does not need HOME.
    qputenv("XDG_CONFIG_HOME", "/somewhere/config");
    // With only an absolute XDG_CONFIG_HOME, Startup is that folder plus /autostart, although HOME
    // is still relative from the loop.
    QCOMPARE(platform().folderPath(Platform::Folder::Startup), u"/somewhere/config/autostart"_s);
}

void tst_SystemPlatform::specialFoldersFollowXdgAndAreNotCreated()
{
    QTemporaryDir root;
    // A non-ASCII home folder checks that the path is encoded and decoded with the file name
    // encoding.
    const QByteArray home = QFile::encodeName(root.filePath(u"家"_s));
    QVERIFY(QDir().mkpath(root.filePath(u"家"_s)));
    const auto restore = keepEnvironment({"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"});
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/cfg");
    qputenv("XDG_DATA_HOME", home + "/data");
    QCOMPARE(platform().folderPath(Platform::Folder::Desktop), root.filePath(u"家/Desktop"_s));
    QCOMPARE(platform().folderPath(Platform::Folder::Startup),
             root.filePath(u"家/cfg/autostart"_s));
    QCOMPARE(platform().folderPath(Platform::Folder::Programs),
             root.filePath(u"家/data/applications"_s));
    // Finding the folders must create nothing: the home stays empty, hidden entries included.
    QCOMPARE(QDir(root.filePath(u"家"_s))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());

    // Without the XDG variables, the defaults under HOME are .config and .local/share.
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(platform().folderPath(Platform::Folder::Startup),
             root.filePath(u"家/.config/autostart"_s));
    QCOMPARE(platform().folderPath(Platform::Folder::Programs),
             root.filePath(u"家/.local/share/applications"_s));
}

void tst_SystemPlatform::lockIsHeldByOneProcessOnly()
{
    // The process id in the name keeps concurrent runs of this test from sharing a lock.
    const QString name = u"ZelvaneTestLock%1"_s.arg(QCoreApplication::applicationPid());
    QProcess first, second;
    first.start(QStringLiteral(LOCKHOLDER), {name});
    QVERIFY(first.waitForReadyRead(5000));
    // The first helper gets the lock, prints "held" and keeps running.
    QCOMPARE(first.readLine().trimmed(), QByteArray("held"));

    second.start(QStringLiteral(LOCKHOLDER), {name});
    QVERIFY(second.waitForReadyRead(5000));
    // A second helper asking for the same name prints "refused"; its input is then closed, and it
    // must end with exit code 1.
    QCOMPARE(second.readLine().trimmed(), QByteArray("refused"));
    second.closeWriteChannel();
    QVERIFY(second.waitForFinished(5000));
    QCOMPARE(second.exitCode(), 1);

    // Freed when the holder ends, however it ends.
    first.kill();
    QVERIFY(first.waitForFinished(5000));
    // Killing the holder freed the lock, so this process now takes it; a second request from this
    // same process is refused.
    QVERIFY(platform().holdSingleInstance(name));
    QVERIFY(!platform().holdSingleInstance(name)); // held now by this process
}

void tst_SystemPlatform::lockIsNotPassedToStartedPrograms()
{
    QTemporaryDir root;
    const QString sleeper = u"zv-sleep-%1"_s.arg(QCoreApplication::applicationPid());
    // A copy: a link is not a program the platform starts.
    QVERIFY(QFile::copy(QStandardPaths::findExecutable(u"sleep"_s), root.filePath(sleeper)));
    const QString name = u"ZelvaneTestLockInherit%1"_s.arg(QCoreApplication::applicationPid());

    QProcess holder;
    // The helper takes the lock, starts the sleep copy for 60 seconds, prints "started", and ends
    // once its input is closed.
    holder.start(QStringLiteral(LOCKHOLDER), {name, root.filePath(sleeper), u"60"_s});
    QVERIFY(holder.waitForReadyRead(5000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
    QTRY_VERIFY(holder.canReadLine());
    QCOMPARE(holder.readLine().trimmed(), QByteArray("started"));
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(5000));

    // The started program still runs, yet the lock is free again.
    QVERIFY(platform().holdSingleInstance(name));
    // Ends the sleep copy the helper left running.
    platform().endProcesses(sleeper);
}

void tst_SystemPlatform::lockIsPrivateToTheUser()
{
    // Without XDG_RUNTIME_DIR, a link of the lock's name planted in the shared temp folder is
    // never followed, and no file there is used at all.
    QTemporaryDir root;
    const QString name = u"ZelvaneTestLockPrivate%1"_s.arg(QCoreApplication::applicationPid());
    const auto restore = keepEnvironment({"XDG_RUNTIME_DIR", "TMPDIR"});
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(root.path()));
    // With XDG_RUNTIME_DIR unset and TMPDIR at the test folder, a link named like the lock file
    // points at a file that must never be created.
    QVERIFY(QFile::link(root.filePath(u"created through the link"_s),
                        root.filePath(name + u".lock"_s)));

    QVERIFY(platform().holdSingleInstance(name));
    QVERIFY(!QFileInfo::exists(root.filePath(u"created through the link"_s)));
    // The lock's folder is named with the user id under the temp folder; it must be a real folder,
    // not a link, with no read or write bits for group or others.
    const QFileInfo folder(QDir::tempPath() + u"/zelvane-%1"_s.arg(getuid()));
    QVERIFY(folder.isDir() && !folder.isSymLink());
    QCOMPARE(folder.permissions()
                 & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFileDevice::Permissions());
    // A runtime folder that others may write to is not the user's own: passed over.
    QVERIFY(QDir().mkpath(root.filePath(u"shared runtime"_s)));
    QFile::setPermissions(root.filePath(u"shared runtime"_s), QFileDevice::Permissions(0x7777));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root.filePath(u"shared runtime"_s)));
    // The shared folder is passed over, so the platform again uses the private folder under
    // TMPDIR, where this process already holds the lock: refused, and no lock file appears in the
    // shared folder.
    QVERIFY(!platform().holdSingleInstance(name)); // the same private lock as before: held already
    QVERIFY(!QFileInfo::exists(root.filePath(u"shared runtime/"_s + name + u".lock"_s)));

    // A TMPDIR that names no folder: /tmp, as the C library takes it, with the same checks;
    // never a lock that cannot be made, which would let every copy run.
    qunsetenv("XDG_RUNTIME_DIR");
    // TMPDIR names a folder that does not exist, so the lock must be made under /tmp.
    qputenv("TMPDIR", QFile::encodeName(root.filePath(u"gone"_s)));
    const QString other = name + u"Gone"_s;
    const QByteArray shared = "/tmp/zelvane-" + QByteArray::number(getuid());
    // Whether the per-user /tmp folder was already there decides whether tidy removes it
    // afterwards.
    const bool sharedWasThere = access(shared.constData(), F_OK) == 0;
    QVERIFY(platform().holdSingleInstance(other));
    const QByteArray lock = shared + '/' + QFile::encodeName(other) + ".lock";
    const auto tidy = qScopeGuard([&] {
        ::unlink(lock.constData());
        if (!sharedWasThere)
            ::rmdir(shared.constData());
    });
    // A separate open of the lock file, asking for an exclusive lock without waiting, must fail:
    // the file is locked, not merely made.
    const int probe = ::open(lock.constData(), O_RDWR | O_CLOEXEC);
    QVERIFY2(probe >= 0, lock.constData());
    QCOMPARE(::flock(probe, LOCK_EX | LOCK_NB), -1); // held by the call above
    ::close(probe);
}

void tst_SystemPlatform::startedProgramsAreReaped()
{
    QTemporaryDir root;
    // A script that ends at once, so its process stays a zombie until it is reaped.
    writeScript(root.filePath(u"quick.exe"_s), "exit 0");
    // Three starts through openFile, each expected to succeed on this script.
    for (int i = 0; i < 3; ++i)
        QVERIFY(platform().openFile(root.filePath(u"quick.exe"_s)));
    // No child of this process is left as a zombie once they have ended.
    const auto zombies = [] {
        int count = 0;
        const QString self = QString::number(QCoreApplication::applicationPid());
        for (const QString &pid : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
            QFile stat(u"/proc/"_s + pid + u"/stat"_s);
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // In /proc/<pid>/stat the command name is in parentheses. After the ')', the split
            // leaves an empty first field from the blank, so index 1 is the state and index 2 the
            // parent's id.
            const QList<QByteArray> fields = stat.readAll().split(')').value(1).split(' ');
            // A process counts when its state is Z and its parent is this test process.
            count += fields.value(1) == "Z" && QString::fromLatin1(fields.value(2)) == self;
        }
        return count;
    };
    // Half a second for the scripts to end, then up to five seconds for their zombies to be
    // reaped.
    QTest::qWait(500);
    QTRY_COMPARE_WITH_TIMEOUT(zombies(), 0, 5000);
}

QTEST_GUILESS_MAIN(tst_SystemPlatform)
#include "tst_systemplatform.moc"
