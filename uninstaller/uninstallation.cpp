#include "uninstallation.h"

#include "productfolder.h"

#include <QDir>
#include <QFileInfo>

namespace {
using Result = Uninstallation::Result;

// What a removal left, as the step's result: kept whole when its own path is what was kept.
void take(Uninstallation::Step &step, const Platform::Leftovers &left)
{
    step.kept = left.kept;
    step.failed = left.failed;
    if (left.kept.contains(step.path))
        step.result = Result::KeptWhole;
    else if (!left.kept.isEmpty() || !left.failed.isEmpty())
        step.result = Result::Partly;
    else
        step.result = left.wasThere ? Result::Removed : Result::Absent;
}
} // namespace

Uninstallation::Uninstallation(const QString &folderAtStart) : ownFolderAtStart(folderAtStart) {}

QList<Uninstallation::Step> Uninstallation::run() const
{
    // Asked of the system once: as root this reads every account's folders.
    const QStringList wellKnown = ProductFolder::wellKnownFolders();
    QList<Step> report;
    for (const Product::Removal &removal : Product::uninstallerRemovals()) {
        Step step;
        step.removal = removal;
        if (removal.kind == Product::Removal::Kind::OwnFolder) {
            emptyOwnFolder(step, wellKnown);
        } else if (const QString folder = platform().folderPath(removal.folder);
                   !platform().isFullPath(folder)) {
            step.result = Result::Unknown; // never "<name>" at a root or in the current folder
        } else {
            step.path = QDir(folder).filePath(removal.name);
            if (removal.kind == Product::Removal::Kind::Shortcut)
                removeShortcut(step);
            else
                removeGroup(step, folder, wellKnown);
        }
        report << step;
    }
    return report;
}

bool Uninstallation::isWorthTelling(const Step &step)
{
    return step.result != Result::Removed && step.result != Result::Absent
           && step.result != Result::Unknown;
}

void Uninstallation::emptyOwnFolder(Step &step, const QStringList &wellKnown) const
{
    step.path = platform().productFolder();
    // Only the folder proven to hold this very program, and never one that is not the
    // product's own, such as the home folder or a folder on PATH.
    if (step.path.isEmpty() || step.path != ownFolderAtStart) {
        step.result = Result::Unproven;
        return;
    }
    switch (ProductFolder::verdict(step.path, wellKnown)) {
    case ProductFolder::Verdict::NoFolder:
        step.result = Result::Unproven;
        break;
    case ProductFolder::Verdict::WholeVolume:
        step.result = Result::KeptWhole;
        break;
    case ProductFolder::Verdict::Protected:
        step.result = Result::Protected;
        break;
    case ProductFolder::Verdict::Own:
        take(step, platform().emptyProgramFolder(wellKnown)); // an alias met inside stays too
        break;
    }
}

void Uninstallation::removeShortcut(Step &step) const
{
    take(step, platform().deleteEntry(step.path));
    if (step.result == Result::KeptWhole)
        step.result = Result::NotAFile;
}

void Uninstallation::removeGroup(Step &step, const QString &programs,
                                 const QStringList &wellKnown) const
{
    // A link, junction or mount in the group's name leads elsewhere: the group stays.
    const QFileInfo group(step.path);
    if ((group.exists() || group.isSymLink())
        && !platform().isPlainFolderIn(programs, step.removal.name)) {
        step.result = Result::KeptWhole;
        return;
    }
    take(step, platform().removeTree(step.path, wellKnown));
}
