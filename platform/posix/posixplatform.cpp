#include "posixplatform.h"

#include "folderidentity.h"
#include "openfolderwalk.h"
#include "ownfolder.h"
#include "processes.h"
#include "singleinstance.h"
#include "userfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

// What each of the programs' intents means here: nothing is parsed, no tool is looked up in
// the program's own folder or the current one, and nothing relative is acted on.

Platform &systemPlatform()
{
    static PosixPlatform system;
    return system;
}

void PosixPlatform::endProcesses(const QString &programName)
{
    Processes::killByName(programName);
}

Platform::HeldProgram PosixPlatform::holdTrusted(const QString &program, Unfit *why)
{
    *why = Unfit::None;
    if (!isFullPath(program)) {
        *why = Unfit::Missing;
        return 0;
    }
    // Exactly the file named, opened once and checked; it is run from that descriptor.
    const int file = Processes::openTrusted(program, why);
    if (file < 0)
        return 0;
    held.insert(++lastHeld, {file, program});
    return lastHeld;
}

Platform::ProcessId PosixPlatform::startHeld(HeldProgram program)
{
    if (!held.contains(program))
        return 0;
    const auto [file, name] = held.take(program);
    return Processes::startWatched(file, name, {});
}

bool PosixPlatform::openFile(const QString &file)
{
    if (!isFullPath(file) || !QFileInfo::exists(file))
        return false;
    if (Processes::isProgram(file))
        return Processes::startDetached(file, {});
    return Processes::startDetached(Processes::findSystemTool("xdg-open"), {file});
}

bool PosixPlatform::startProgram(const QString &program, const QString &argument, Unfit *why)
{
    const HeldProgram checked = holdTrusted(program, why);
    if (checked == 0)
        return false;
    const auto [file, name] = held.take(checked);
    if (Processes::startDetached(file, name, {argument}))
        return true;
    *why = Unfit::StartFailed;
    return false;
}

void *PosixPlatform::loadLibrary(const QString &library, Unfit *why, QString *error)
{
    const HeldProgram checked = holdTrusted(library, why);
    if (checked == 0)
        return nullptr;
    ::close(held.take(checked).first);
    // Loaded by its name, which the library knows itself by (it finds its packages beside
    // itself; through /proc/self/fd it would find none). That name still leads to the file
    // checked only while no other account can change the folders on the way.
    if (!FolderIdentity::isKeptFromOthers(QFileInfo(library).path())) {
        *why = Unfit::FolderWritable;
        return nullptr;
    }
    void *handle = dlopen(QFile::encodeName(library).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        *why = Unfit::StartFailed;
        *error = QString::fromLocal8Bit(dlerror());
    }
    return handle;
}

QFunctionPointer PosixPlatform::exportedAddress(void *library, const char *symbol)
{
    return library ? reinterpret_cast<QFunctionPointer>(dlsym(library, symbol)) : nullptr;
}

std::optional<int> PosixPlatform::exitStatus(ProcessId process)
{
    return Processes::exitStatus(static_cast<pid_t>(process));
}

Platform::Leftovers PosixPlatform::deleteEntry(const QString &path)
{
    if (!isFullPath(path))
        return Leftovers::failedAt(path);
    Leftovers left;
    // That one entry, a file or a link to one, as itself; a folder, or a link to one, stays.
    struct stat entry = {}, leadsTo = {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &entry) != 0) {
        left.wasThere = errno != ENOENT;
        if (left.wasThere)
            left.failed << path;
    } else if (S_ISDIR(entry.st_mode)
               || (S_ISLNK(entry.st_mode) && ::stat(name.constData(), &leadsTo) == 0
                   && S_ISDIR(leadsTo.st_mode))) {
        left.kept << path;
    } else if (::unlink(name.constData()) != 0 && errno != ENOENT) {
        left.failed << path;
    }
    return left;
}

Platform::Leftovers PosixPlatform::removeTree(const QString &path, const QStringList &keep)
{
    if (isFullPath(path))
        return RemovalWalk::removeTree(path, RemovalWalk::Hidden::Remove, keep);
    return Leftovers::failedAt(path);
}

Platform::Leftovers PosixPlatform::emptyProgramFolder(const QStringList &keep)
{
    const OwnFolder &own = OwnFolder::ofThisProcess();
    if (own.isProven() && !own.isMountRoot())
        return RemovalWalk::removeTreeAt(own.descriptor(), own.path(), RemovalWalk::Hidden::Keep,
                                         keep);
    return Leftovers::keptAt(own.path());
}

QString PosixPlatform::folderPath(Folder folder)
{
    return UserFolders::folderPath(folder);
}

QString PosixPlatform::programFolder()
{
    // Works with or without an application object, unlike QCoreApplication's.
    return OwnFolder::ofThisProcess().path();
}

QString PosixPlatform::productFolder()
{
    const OwnFolder &own = OwnFolder::ofThisProcess();
    return own.holdsTheProgramAlone() ? own.path() : QString();
}

QStringList PosixPlatform::systemFolders()
{
    return UserFolders::systemFolders();
}

bool PosixPlatform::isOrHoldsAny(const QString &folder, const QStringList &others)
{
    return FolderIdentity::isOrHoldsAny(folder, others);
}

bool PosixPlatform::isVolumeRoot(const QString &folder)
{
    return FolderIdentity::isVolumeRoot(folder);
}

bool PosixPlatform::isPlainFile(const QString &path)
{
    return FolderIdentity::isPlainFile(path);
}

bool PosixPlatform::isPlainFolderIn(const QString &parent, const QString &name)
{
    return FolderIdentity::isPlainFolderIn(parent, name);
}

bool PosixPlatform::isFullPath(const QString &path)
{
    return path.startsWith(QLatin1Char('/'));
}

bool PosixPlatform::holdSingleInstance(const QString &name)
{
    return SingleInstance::hold(name);
}

bool PosixPlatform::isExecutableCode(const void *address)
{
    // Inside one of the executable segments of a loaded module, as its program headers
    // describe them: nothing to read from /proc, nothing a data item could pass.
    struct Query
    {
        std::uintptr_t where;
        bool found;
    } query = {reinterpret_cast<std::uintptr_t>(address), false};
    dl_iterate_phdr(
        [](dl_phdr_info *module, size_t, void *data) {
            auto *q = static_cast<Query *>(data);
            for (ElfW(Half) i = 0; i < module->dlpi_phnum; ++i) {
                const ElfW(Phdr) &segment = module->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X))
                    continue;
                const std::uintptr_t start = module->dlpi_addr + segment.p_vaddr;
                if (q->where >= start && q->where < start + segment.p_memsz) {
                    q->found = true;
                    return 1;
                }
            }
            return 0;
        },
        &query);
    return query.found;
}

bool PosixPlatform::hasDisplay()
{
    // Qt's platform plugin, or a display of the kinds it knows, is named somewhere.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
           || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool PosixPlatform::showSystemBox(const QString &, const QString &, bool)
{
    return false; // no box below Qt's here
}

void PosixPlatform::sleep(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void PosixPlatform::exitProcess(int status)
{
    std::exit(status);
}
