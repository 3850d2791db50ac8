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
    QList<Step> report;
    for (const Product::Removal &removal : Product::uninstallerRemovals()) {
        switch (removal.kind) {
        case Product::Removal::Kind::OwnFolder:
            report << emptyOwnFolder();
            break;
        case Product::Removal::Kind::Shortcut:
            report << removeShortcut(removal);
            break;
        case Product::Removal::Kind::Group:
            report << removeGroup(removal);
            break;
        }
    }
    return report;
}

bool Uninstallation::isWorthTelling(const Step &step)
{
    return step.result != Result::Removed && step.result != Result::Absent
           && step.result != Result::Unknown;
}

Uninstallation::Step Uninstallation::emptyOwnFolder() const
{
    Step step;
    step.removal = {Product::Removal::Kind::OwnFolder, {}, {}};
    step.path = platform().productFolder();
    // Only the folder proven to hold this very program, and never one that is not the
    // product's own, such as the home folder or a folder on PATH.
    if (step.path.isEmpty() || step.path != ownFolderAtStart) {
        step.result = Result::Unproven;
        return step;
    }
    const QStringList wellKnown = ProductFolder::wellKnownFolders();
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
    return step;
}

Uninstallation::Step Uninstallation::removeShortcut(const Product::Removal &removal) const
{
    Step step;
    step.removal = removal;
    const QString folder = platform().folderPath(removal.folder);
    if (!platform().isFullPath(folder)) {
        step.result = Result::Unknown; // not "<shortcut>" at the root or in the current folder
        return step;
    }
    step.path = QDir(folder).filePath(removal.name);
    take(step, platform().deleteEntry(step.path));
    if (step.result == Result::KeptWhole)
        step.result = Result::NotAFile;
    return step;
}

Uninstallation::Step Uninstallation::removeGroup(const Product::Removal &removal) const
{
    Step step;
    step.removal = removal;
    const QString programs = platform().folderPath(removal.folder);
    if (!platform().isFullPath(programs)) {
        step.result = Result::Unknown; // never a group relative to the current folder
        return step;
    }
    step.path = QDir(programs).filePath(removal.name);
    // A link, junction or mount in the group's name leads elsewhere: the group stays.
    const QFileInfo group(step.path);
    if ((group.exists() || group.isSymLink())
        && !platform().isPlainFolderIn(programs, removal.name)) {
        step.result = Result::KeptWhole;
        return step;
    }
    take(step, platform().removeTree(step.path, ProductFolder::wellKnownFolders()));
    return step;
}
