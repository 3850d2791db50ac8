/*
 * Tests the uninstaller as its own process against a throw-away home: each test gets a fresh
 * sandbox from init, copies the driver program into the product folder, runs it with HOME pointed
 * into the sandbox and the offscreen platform, then checks which entries survived and what the run
 * printed. When the test runs as root, initTestCase gives this process a private mount namespace,
 * and only then can mountTmpfs and bindMount succeed. Each mount they make is recorded in
 * `mounts`, which cleanup detaches, last first, before the sandbox is removed. Rows that need a
 * mount skip when it fails.
 */
#include "product.h"
#include "testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The uninstaller as a process with the real platform, started from inside a product folder
// in a sandbox of its own (HOME and XDG folders), clicked through as a user would.
class tst_UninstallerProcess : public QObject, private InstalledHome
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void wholeRunThroughStartButton();
    void whatCouldNotBeRemovedIsTold();
    void whatStaysOnPurposeIsToldAsSuch();
    void closingBeforeFifteenRemovesNothing();
    void unprovenFolderRemovesNothing_data();
    void unprovenFolderRemovesNothing();
    void deadMountInsideDoesNotHoldTheRun();
    void protectedFolderStays_data();
    void protectedFolderStays();
    void cleanup();

private:
    // Returns the driver's exit code. It returns -1 when the driver is still running after 30
    // seconds, and -2 when it did not exit normally.
    int runDriver(const QStringList &arguments);
    QProcessEnvironment driverEnvironment() const; // the sandbox's home, off screen
    bool mountTmpfs(const QString &folder);
    bool bindMount(const QString &from, const QString &onto);
    // Every entry under the sandbox, hidden ones included, as sorted paths relative to the
    // sandbox.
    QStringList everything() const;

    // Made anew by each init, so no test sees another's leftovers.
    std::unique_ptr<QTemporaryDir> sandbox;
    // group is the product's Start-menu group; outside is a folder beyond the product that holds
    // the canary and that the product's link points at.
    QString group, outside;
    QStringList mounts; // undone, last first, before the sandbox goes
    // True only when initTestCase both unshared the mount namespace and made it private; every
    // mount helper refuses to mount while it is false.
    bool privateMounts = false;
};

void tst_UninstallerProcess::initTestCase()
{
    // As root, volumes are mounted in a mount namespace of this process only: whatever happens
    // to the run, the machine's own mounts never see them.
    if (geteuid() == 0 && unshare(CLONE_NEWNS) == 0)
        privateMounts = mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

void tst_UninstallerProcess::init()
{
    sandbox = std::make_unique<QTemporaryDir>();
    // The product, programs, desktop and home paths used below are read only after this call.
    layOut(sandbox->filePath(u"home"_s), u"Desktop"_s, Product::shortcutName());
    group = programs + u"/Zelvane2.0"_s;
    outside = sandbox->filePath(u"outside"_s);
    // The files cover a CJK-named folder and file, a name with a blank and an emoji, a hidden
    // file, a desktop file that is not the product's, two group entries (one nested) and the
    // canary outside.
    for (const QString &file :
         QStringList{product + u"/lessons/数学/第一课.txt"_s, product + u"/paint 🎨/palette.txt"_s,
                     product + u"/lessons/.settings"_s, desktop + u"/drawing.png"_s,
                     group + u"/Zelvane.desktop"_s, group + u"/sub/uninstall.desktop"_s,
                     outside + u"/canary"_s})
        touch(file);
    // The run must remove this link itself, never what it leads to; outside/canary has to survive
    // every test.
    QVERIFY(QFile::link(outside, product + u"/link to outside"_s));
    // The driver lies inside the product folder, so it starts from there as an installed
    // uninstaller would. Owner-only permissions make it executable.
    QVERIFY(QFile::copy(QStringLiteral(UNINSTALLDRIVER), product + u"/uninstaller"_s));
    QVERIFY(QFile::setPermissions(product + u"/uninstaller"_s,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

int tst_UninstallerProcess::runDriver(const QStringList &arguments)
{
    QProcess driver;
    driver.setProcessEnvironment(driverEnvironment());
    driver.setWorkingDirectory(sandbox->path());
    driver.start(product + u"/uninstaller"_s, arguments);
    // On a timeout the process is left running; it is killed when the QProcess is destroyed on
    // return.
    if (!driver.waitForFinished(30000))
        return -1;
    return driver.exitStatus() == QProcess::NormalExit ? driver.exitCode() : -2;
}

QProcessEnvironment tst_UninstallerProcess::driverEnvironment() const
{
    // The system environment is the base. The two XDG variables are removed so the folders fall
    // back to their defaults under the sandbox's HOME.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home);
    env.remove(u"XDG_CONFIG_HOME"_s);
    env.remove(u"XDG_DATA_HOME"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    return env;
}

QStringList tst_UninstallerProcess::everything() const
{
    QStringList found;
    QDirIterator it(sandbox->path(),
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next().mid(sandbox->path().size() + 1);
    found.sort();
    return found;
}

void tst_UninstallerProcess::wholeRunThroughStartButton()
{
    QCOMPARE(runDriver({u"full"_s}), 0);
    QVERIFY(!QFileInfo::exists(group)); // gone before the completion page
    // After a full run, only the hidden .settings and the folders holding it remain of the
    // product. The desktop shortcut is gone while drawing.png stays. The emptied XDG folders
    // remain. The link is gone, but outside/canary is not.
    const QStringList expected = {u"home"_s,
                                  u"home/.config"_s,
                                  u"home/.config/autostart"_s,
                                  u"home/.local"_s,
                                  u"home/.local/share"_s,
                                  u"home/.local/share/applications"_s,
                                  u"home/Desktop"_s,
                                  u"home/Desktop/drawing.png"_s,
                                  u"home/Zelvane2.0"_s,
                                  u"home/Zelvane2.0/lessons"_s,
                                  u"home/Zelvane2.0/lessons/.settings"_s,
                                  u"outside"_s,
                                  u"outside/canary"_s};
    QCOMPARE(everything(), expected);
}

void tst_UninstallerProcess::whatCouldNotBeRemovedIsTold()
{
    // A lesson in a folder the run may not change: as another user when the test is root.
    const QString locked = product + u"/lessons/数学"_s;
    // The folder's mode becomes r-x for owner and others, so a non-root run cannot unlink the
    // lesson inside it.
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                              | QFile::ExeOther));
    // Gives the owner write access again when the test ends, so cleanup's rm can empty the folder.
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    QProcess run;
    run.setProcessEnvironment(driverEnvironment());
    // Permission bits do not stop root. As root, the run is therefore dropped to uid and gid
    // 65534, and the locked folder alone is handed to root.
    if (geteuid() == 0) {
        // Everything the run must reach belongs to nobody, but the locked folder.
        QProcess::execute(u"chown"_s, {u"-R"_s, u"65534:65534"_s, sandbox->path()});
        QProcess::execute(u"chown"_s, {u"0:0"_s, locked});
        // The modifier runs in the child between fork and exec. setgid must come before setuid,
        // because once the uid is dropped, changing the gid is refused. _exit(9) stops the child
        // before it can run as root, and the exit-code check then fails.
        run.setChildProcessModifier([] {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(9);
        });
    }
    run.setWorkingDirectory(sandbox->path());
    run.start(product + u"/uninstaller"_s, {u"full"_s});
    QVERIFY(run.waitForFinished(30000));
    // An incomplete uninstall still ends with status 0; only the printed report tells it apart.
    QCOMPARE(run.exitCode(), 0);
    const QString told = QString::fromUtf8(run.readAllStandardOutput());
    QVERIFY(QFile::exists(locked + u"/第一课.txt"_s));
    QVERIFY(!QFileInfo::exists(product + u"/paint 🎨"_s)); // the rest went
    QVERIFY2(told.contains(u"卸载未完成"_s) && told.contains(u"未能删除"_s)
                 && told.contains(product),
             qPrintable(told));
}

void tst_UninstallerProcess::whatStaysOnPurposeIsToldAsSuch()
{
    // A pipe and a socket are no product's files; nor is a disk mounted inside (as root).
    QVERIFY(mkfifo(QFile::encodeName(product + u"/lessons/pipe"_s).constData(), 0600) == 0);
    // The socket is bound and then closed, which leaves a socket file on disk for the run to meet.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(product + u"/helper.sock"_s);
    // The strict < leaves room in sun_path for the terminating zero that qstrcpy writes.
    QVERIFY(socket >= 0 && size_t(socketPath.size()) < sizeof(address.sun_path));
    qstrcpy(address.sun_path, socketPath.constData());
    QVERIFY(bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0);
    ::close(socket);
    // Kept in sorted order because it is compared with the sorted report. "disk", when it is
    // added, sorts before "helper.sock", so prepending keeps the order.
    QStringList kept = {u"helper.sock"_s, u"lessons/pipe"_s};
    // Without a private mount namespace, the disk row is left out and only the pipe and the socket
    // are checked.
    if (mountTmpfs(product + u"/disk"_s)) {
        touch(product + u"/disk/photo.png"_s);
        kept.prepend(u"disk"_s);
    }

    QProcess run;
    run.setProcessEnvironment(driverEnvironment());
    run.setWorkingDirectory(sandbox->path());
    run.start(product + u"/uninstaller"_s, {u"full"_s});
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitCode(), 0);
    const QString told = QString::fromUtf8(run.readAllStandardOutput());
    for (const QString &entry : kept)
        QVERIFY2(entryExists(product + u'/' + entry), qPrintable(entry));
    QVERIFY(!QFileInfo::exists(product + u"/paint 🎨"_s)); // the rest went
    // Takes every non-empty line after the report's heading as one kept entry, relative to the
    // product folder.
    QStringList listed = told.section(u"没有删除：\n"_s, 1).split(u'\n', Qt::SkipEmptyParts);
    listed.sort();
    QVERIFY2(told.contains(product + u" 中的以下内容属于另一个磁盘或是特殊文件，没有删除：\n"_s),
             qPrintable(told));
    QCOMPARE(listed, kept);
    QVERIFY2(!told.contains(u"请关闭"_s), qPrintable(told)); // no program holds them
}

void tst_UninstallerProcess::closingBeforeFifteenRemovesNothing()
{
    const QStringList before = everything();
    // The test's name says before fifteen; here the driver is told to close at 10.
    QCOMPARE(runDriver({u"close-at"_s, u"10"_s}), 0);
    // Gives any removal that comes late time to show before the second listing.
    QTest::qWait(300);
    QCOMPARE(everything(), before);
}

void tst_UninstallerProcess::cleanup()
{
    // Detached last first, so a mount made inside an earlier one goes before the one it lies in.
    // MNT_DETACH lets a busy mount go at once.
    while (!mounts.isEmpty())
        umount2(QFile::encodeName(mounts.takeLast()).constData(), MNT_DETACH);
    // Deeper than a path may be: rm walks it by descriptors.
    QProcess::execute(u"rm"_s, {u"-rf"_s, sandbox->path()});
}

bool tst_UninstallerProcess::mountTmpfs(const QString &folder)
{
    // The folder is made even when no mount follows, so callers that skip still find it there.
    QDir().mkpath(folder);
    if (!privateMounts
        || mount("zelvanetest", QFile::encodeName(folder).constData(), "tmpfs", 0, nullptr) != 0)
        return false;
    // Recorded only after a successful mount, so cleanup never detaches a folder that was never
    // mounted.
    mounts << folder;
    return true;
}

// Binds one file or folder onto another existing one. Like mountTmpfs, it records the target only
// when the mount succeeded.
bool tst_UninstallerProcess::bindMount(const QString &from, const QString &onto)
{
    if (!privateMounts
        || mount(QFile::encodeName(from).constData(), QFile::encodeName(onto).constData(), nullptr,
                 MS_BIND, nullptr)
               != 0)
        return false;
    mounts << onto;
    return true;
}

void tst_UninstallerProcess::unprovenFolderRemovesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("started through the dynamic loader") << "loader";
    QTest::newRow("own file deleted, a link in its name") << "deleted";
    QTest::newRow("folder name not UTF-8, look-alike beside it") << "not utf-8";
    QTest::newRow("path longer than the system names") << "too long";
    QTest::newRow("root of a mounted volume") << "mount root";
    QTest::newRow("volume lazily unmounted") << "unmounted";
    QTest::newRow("started through a hard link in another folder") << "hard link";
    QTest::newRow("mounted over a file in another folder") << "mounted file";
    QTest::newRow("moved to another folder before Start") << "moved";
}

// Each way of making the program's own folder unprovable or not its own, against the folder
// the old text-based answer would have emptied: that one must keep all it holds.
void tst_UninstallerProcess::unprovenFolderRemovesNothing()
{
    QFETCH(QString, how);
    // Only on the copies this test made: the rows that go through a shell start the system's
    // own, whose mode is not the test's to change.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QString driver = QStringLiteral(UNINSTALLDRIVER);
    const QByteArray root = QFile::encodeName(sandbox->path());
    // victim is the folder that must keep all it holds; by default it is outside.
    QString program = product + u"/uninstaller"_s, victim = outside;
    QStringList arguments = {u"full"_s};
    // False only for the volume-root row, whose report names a root folder instead.
    bool said = true; // the run says that it removed nothing
    // Kept as bytes because, in the not-UTF-8 row, the lesson's path cannot be held in a QString.
    QByteArray lesson = QFile::encodeName(product + u"/lessons/数学/第一课.txt"_s);
    // The copied loader is what runs, with the uninstaller as its argument, so the running
    // executable lies in tools rather than in the product.
    if (how == u"loader"_s) {
        victim = sandbox->filePath(u"tools"_s);
        touch(victim + u"/keep"_s);
        QVERIFY(QFile::copy(QFileInfo(u"/lib64/ld-linux-x86-64.so.2"_s).canonicalFilePath(),
                            victim + u"/ld.so"_s));
        arguments.prepend(program);
        program = victim + u"/ld.so"_s;
    } else if (how == u"deleted"_s) {
        // The driver waits until the go file exists, which the test creates after its tampering
        // below.
        arguments << u"start-when"_s << sandbox->filePath(u"go"_s);
    } else if (how == u"not utf-8"_s) {
        // prod\xff reads as prod\uFFFD, which is written back as the sibling's name.
        victim = sandbox->filePath(u"prod\uFFFD"_s);
        touch(victim + u"/canary"_s);
        QCOMPARE(std::rename(QFile::encodeName(product).constData(),
                             QByteArray(root + "/prod\xff").constData()),
                 0);
        lesson = root + "/prod\xff/lessons/" + QFile::encodeName(u"数学/第一课.txt"_s);
        // The shell's glob prod* matches the renamed folder byte for byte; $0 is the sandbox path.
        arguments = QStringList{u"-c"_s, u"exec \"$0\"/prod*/uninstaller full"_s, sandbox->path()};
        program = u"/bin/sh"_s;
    } else if (how == u"too long"_s) {
        // 20 folders of 250 characters, reached step by step: no single path names them
        // (bash, unlike dash, changes folder by the relative name once the path is too long; env
        // runs the program by its relative name, where bash would spell out the whole path).
        QString script = u"cd \"$0\""_s;
        for (int i = 0; i < 20; ++i) {
            // Each step is 250 copies of the letter 'a'+i, so the 20 names differ and together run
            // to more than 5000 characters.
            const QString step = QString(250, QChar(u'a' + i));
            script += u" && mkdir "_s + step + u" && cd "_s + step;
        }
        QCOMPARE(QProcess::execute(u"/bin/bash"_s, {u"-c"_s, script, product}), 0);
        victim = product;
        // The second script only tests that the steps exist, then copies the driver ($1) into the
        // deepest folder and runs it from there.
        script.replace(u"mkdir "_s, u"test -d "_s);
        arguments = QStringList{
            u"-c"_s, script + u" && cp \"$1\" uninstaller && exec env ./uninstaller full"_s,
            product, driver};
        program = u"/bin/bash"_s;
    } else if (how == u"mount root"_s) {
        const QString volume = sandbox->filePath(u"volume"_s);
        if (!mountTmpfs(volume))
            QSKIP("needs root to mount a volume");
        touch(volume + u"/canary"_s);
        QVERIFY(QFile::copy(driver, volume + u"/uninstaller"_s));
        program = volume + u"/uninstaller"_s;
        QVERIFY(QFile::setPermissions(program, ownerOnly));
        victim = volume;
        said = false; // told as a volume's root
    } else if (how == u"hard link"_s || how == u"mounted file"_s || how == u"moved"_s) {
        victim = sandbox->filePath(u"victim"_s);
        touch(victim + u"/canary"_s);
        program = victim + u"/uninstaller"_s;
        if (how == u"hard link"_s) {
            // A second name of the same file inside the victim folder, started through that name.
            QCOMPARE(::link(QFile::encodeName(product + u"/uninstaller"_s).constData(),
                            QFile::encodeName(program).constData()),
                     0);
        } else if (how == u"mounted file"_s) {
            // A placeholder file in the victim folder is covered by a bind mount of the product's
            // uninstaller.
            touch(program);
            if (!bindMount(product + u"/uninstaller"_s, program))
                QSKIP("needs root to mount a file over another");
        } else {
            program = product + u"/uninstaller"_s;
            arguments << u"start-when"_s << sandbox->filePath(u"go"_s);
        }
    } else if (how == u"unmounted"_s) {
        // Inside the volume the program lies where, seen from the volume's own root, the
        // victim lies on the main file system: once the volume is detached, its name is the
        // victim's.
        const QString volume = sandbox->filePath(u"volume"_s);
        if (!mountTmpfs(volume))
            QSKIP("needs root to mount a volume");
        victim = sandbox->filePath(u"victim"_s);
        touch(victim + u"/canary"_s);
        // Gives the victim a file of the name the program will seem to have once the volume is
        // detached.
        touch(victim + u"/uninstaller"_s);
        // The victim's absolute path is appended to the volume's. For example, volume /s/volume
        // and victim /s/victim give /s/volume/s/victim.
        const QString inside = volume + victim;
        QVERIFY(QDir().mkpath(inside));
        QVERIFY(QFile::copy(driver, inside + u"/uninstaller"_s));
        program = inside + u"/uninstaller"_s;
        QVERIFY(QFile::setPermissions(program, ownerOnly));
        arguments << u"start-when"_s << sandbox->filePath(u"go"_s);
    }

    QProcess run;
    run.setProcessEnvironment(driverEnvironment());
    run.start(program, arguments);
    QVERIFY(run.waitForStarted());
    // Tampering waits for the run's first output, so the program is already started and showing
    // before its file changes.
    if (how == u"deleted"_s) {
        QVERIFY(run.waitForReadyRead(10000)); // "shown"
        QVERIFY(QFile::remove(product + u"/uninstaller"_s));
        // The link carries the " (deleted)" suffix that Linux appends to the link of a running
        // program whose file was removed, and it points at the canary.
        QVERIFY(QFile::link(outside + u"/canary"_s, product + u"/uninstaller (deleted)"_s));
    } else if (how == u"moved"_s) {
        QVERIFY(run.waitForReadyRead(10000)); // "shown"
        QVERIFY(QFile::rename(product + u"/uninstaller"_s, victim + u"/uninstaller"_s));
    } else if (how == u"unmounted"_s) {
        QVERIFY(run.waitForReadyRead(10000)); // "shown"
        // Taken out of mounts so that cleanup does not detach it a second time.
        QCOMPARE(umount2(QFile::encodeName(mounts.takeLast()).constData(), MNT_DETACH), 0);
    }
    // Releases the start-when rows; the other rows do not wait on the file.
    touch(sandbox->filePath(u"go"_s));
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitCode(), 0);
    QVERIFY(QDir(victim).exists());
    // The victim must still hold at least one entry, not merely exist as an empty folder.
    QVERIFY2(!QDir(victim).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot), qPrintable(victim));
    QVERIFY(QFile::exists(outside + u"/canary"_s));
    QCOMPARE(access(lesson.constData(), F_OK), 0);
    const QString told = QString::fromUtf8(run.readAllStandardOutput());
    // Chooses which message the report must contain, depending on the row.
    QVERIFY2(told.contains(said ? u"无法确认"_s : u"根目录"_s), qPrintable(told));
}

void tst_UninstallerProcess::deadMountInsideDoesNotHoldTheRun()
{
    // A FUSE volume whose server never answers: every request to it waits for ever.
    const QString stick = product + u"/stick"_s;
    QDir().mkpath(stick);
    // The test holds the server end of the FUSE connection and never reads from it, so every
    // request to the mounted folder blocks.
    const int server = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    const QByteArray options =
        "fd=" + QByteArray::number(server) + ",rootmode=40000,user_id=0,group_id=0";
    if (server < 0 || !privateMounts
        || mount("zelvanetest", QFile::encodeName(stick).constData(), "fuse.zelvanetest", 0,
                 options.constData())
               != 0) {
        if (server >= 0)
            close(server);
        QSKIP("needs root and /dev/fuse");
    }
    // Recorded only once mounted, so cleanup detaches it.
    mounts << stick;
    // Closing the descriptor at the end of the test ends the connection, so the requests still
    // waiting are released before cleanup.
    const auto closeServer = qScopeGuard([server] { close(server); });

    QCOMPARE(runDriver({u"full"_s}), 0);
    // The lesson is removed, so the run went past the mounted folder instead of waiting on it.
    QVERIFY(!QFile::exists(product + u"/lessons/数学/第一课.txt"_s));
    QVERIFY(QFile::exists(outside + u"/canary"_s));
}

void tst_UninstallerProcess::protectedFolderStays_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("root: another account's Documents, named in its user-dirs.dirs") << "pupil's";
    QTest::newRow("root: another account's home") << "pupil's home";
    QTest::newRow("HOME elsewhere: the account's own Documents") << "account's";
    // No user-dirs.dirs: the default places count for every home, not only HOME's.
    QTest::newRow("root: another account's Music, by default") << "pupil's Music";
    QTest::newRow("HOME elsewhere: the account's own Pictures, by default") << "account's Pictures";
    // Files another account controls: a FIFO would hold the run, /dev/zero fill its memory.
    QTest::newRow("root: user-dirs.dirs a FIFO, or a link to /dev/zero") << "pupil's Music, FIFO";
    QTest::newRow("Documents reached through a bind mount of home") << "bound home";
    QTest::newRow("Start-menu group mounted over Documents") << "group mounted";
    // As an fstab line may: the walk up from ~/Music never meets the product folder.
    QTest::newRow("Music bind-mounted from inside the product") << "music from the product";
    QTest::newRow("relative Desktop in user-dirs.dirs") << "relative desktop";
}

// Folders that are the user's, the account's or another account's, however reached: a run of
// the uninstaller lying in them or pointed at them leaves them as they are.
void tst_UninstallerProcess::protectedFolderStays()
{
    QFETCH(QString, how);
    const QString documents = home + u"/Documents"_s;
    touch(documents + u"/homework.txt"_s);
    // By default the victim is the sandbox home's Documents, which must keep homework.txt.
    QString program = product + u"/uninstaller"_s, victim = documents;
    QString current = sandbox->path();
    QString keeps = u"homework.txt"_s; // what the victim must still hold
    // Copies a fresh driver into the folder and makes it the program to run.
    const auto placeProgram = [&](const QString &folder) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(QStringLiteral(UNINSTALLDRIVER), folder + u"/uninstaller"_s));
        program = folder + u"/uninstaller"_s;
    };
    if (how.startsWith(u"pupil's"_s) || how.startsWith(u"account's"_s)) {
        // The rows that rely on default places write no user-dirs.dirs content, so Music and
        // Pictures count by default.
        const bool byDefault = how.contains(u"Music"_s) || how.endsWith(u"Pictures"_s);
        // The password database as this test's own mount namespace sees it: root's home and
        // another account's, each naming its Documents in its user-dirs.dirs.
        const QString rootHome = sandbox->filePath(u"roothome"_s);
        const QString pupil = sandbox->filePath(u"pupil"_s);
        for (const QString &each : {rootHome, pupil}) {
            touch(each + u"/Music/canary"_s);
            touch(each + u"/Pictures/canary"_s);
            // In the FIFO row, the pupil's file is a FIFO and root's is a link to /dev/zero. This
            // row also counts as byDefault, so no content is written after that.
            if (how.endsWith(u"FIFO"_s)) {
                QVERIFY(QDir().mkpath(each + u"/.config"_s));
                const QByteArray dirs = QFile::encodeName(each + u"/.config/user-dirs.dirs"_s);
                QVERIFY(each == pupil ? mkfifo(dirs.constData(), 0644) == 0
                                      : symlink("/dev/zero", dirs.constData()) == 0);
            }
            if (byDefault)
                continue;
            QFile dirs(each + u"/.config/user-dirs.dirs"_s);
            QVERIFY(QDir().mkpath(each + u"/.config"_s));
            QVERIFY(dirs.open(QIODevice::WriteOnly));
            // The file names $HOME/作业 as Documents, so that folder, not Documents, is the one to
            // protect.
            dirs.write("# written by hand\nXDG_DOCUMENTS_DIR=\"$HOME/作业\"\n");
            touch(each + u"/作业/canary"_s);
        }
        QFile passwd(sandbox->filePath(u"passwd"_s));
        QVERIFY(passwd.open(QIODevice::WriteOnly));
        // Two accounts, root and pupil (uid 1500), each with its home in the sandbox. The bind
        // mount over /etc/passwd is seen only in this process's namespace, which the run inherits.
        passwd.write("root:x:0:0:root:" + QFile::encodeName(rootHome)
                     + ":/bin/sh\npupil:x:1500:1500::" + QFile::encodeName(pupil) + ":/bin/sh\n");
        passwd.close();
        if (geteuid() != 0 || !bindMount(passwd.fileName(), u"/etc/passwd"_s))
            QSKIP("needs root, and a mount namespace of the test's own");
        // For example, "account's" picks rootHome/作业, root's own Documents while HOME points
        // elsewhere; "pupil's home" picks the pupil's whole home.
        victim = how == u"pupil's home"_s             ? pupil
                 : how == u"pupil's"_s                ? pupil + u"/作业"_s
                 : how.startsWith(u"pupil's Music"_s) ? pupil + u"/Music"_s
                 : how == u"account's Pictures"_s     ? rootHome + u"/Pictures"_s
                                                      : rootHome + u"/作业"_s;
        // The pupil's home must keep its Music folder; each other row must keep its canary.
        keeps = how == u"pupil's home"_s ? u"Music"_s : u"canary"_s;
        placeProgram(victim);
    } else if (how == u"bound home"_s) {
        const QString alias = sandbox->filePath(u"alias"_s);
        QVERIFY(QDir().mkpath(alias));
        if (!bindMount(home, alias))
            QSKIP("needs root to mount");
        // The victim stays the real Documents: the program lies in it only through the
        // bind-mounted alias.
        placeProgram(alias + u"/Documents"_s);
    } else if (how == u"music from the product"_s) {
        // The product's own Music folder is mounted onto home/Music. It must be kept, and reported
        // among the entries that were not removed.
        victim = product + u"/Music"_s;
        keeps = u"song.mp3"_s;
        touch(victim + u"/song.mp3"_s);
        QVERIFY(QDir().mkpath(home + u"/Music"_s));
        if (!bindMount(victim, home + u"/Music"_s))
            QSKIP("needs root to mount");
    } else if (how == u"group mounted"_s) {
        // Removing the group would empty Documents through the mount; the report must say the
        // folder is not the product's.
        if (!bindMount(documents, group))
            QSKIP("needs root to mount");
    } else if (how == u"relative desktop"_s) {
        QFile dirs(home + u"/.config/user-dirs.dirs"_s);
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DESKTOP_DIR=\"Desktop\"\n");
        // The run starts in current, so a relative Desktop entry read against the working folder
        // would name current/Desktop.
        current = sandbox->filePath(u"current"_s);
        victim = current + u"/Desktop"_s;
        keeps = Product::shortcutName();
        touch(victim + u'/' + keeps);
    }

    QProcess run;
    run.setProcessEnvironment(driverEnvironment());
    run.setWorkingDirectory(current);
    run.start(program, {u"full"_s});
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitCode(), 0);
    QVERIFY2(QFile::exists(victim + u'/' + keeps), qPrintable(victim));
    const QString told = QString::fromUtf8(run.readAllStandardOutput());
    if (how == u"group mounted"_s)
        QVERIFY2(told.contains(u"不属于本产品"_s), qPrintable(told));
    else if (how == u"music from the product"_s)
        QVERIFY2(told.contains(u"没有删除：\nMusic"_s), qPrintable(told));
    else if (program.startsWith(victim + u'/'))
        QVERIFY2(told.contains(QDir::toNativeSeparators(QFileInfo(program).path())
                               + u" 是受保护的文件夹"_s),
                 qPrintable(told));
    // The shortcut in the home's own Desktop is removed, so the relative entry did not move the
    // Desktop into the working folder.
    if (how == u"relative desktop"_s)
        QVERIFY(!entryExists(desktop + u'/' + Product::shortcutName()));
}

QTEST_GUILESS_MAIN(tst_UninstallerProcess)
#include "tst_uninstaller_process.moc"
