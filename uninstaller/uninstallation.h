#pragma once

#include "platform.h"
#include "product.h"

#include <QList>
#include <QString>
#include <QStringList>

// The product's removal list run through the platform, and what became of each entry. No
// window here: the uninstaller's window runs it at its point and words the report.
class Uninstallation
{
public:
    enum class Result
    {
        Removed,   // gone, or emptied of all it meant to remove
        Absent,    // nothing was there
        Unknown,   // its folder cannot be named here: skipped
        Unproven,  // the program's own folder could not be told for certain: nothing removed
        Protected, // a system or user folder, or one that holds one: nothing removed
        KeptWhole, // a disk root, a link or a mount point in its name: not the product's
        NotAFile,  // a folder, or a link the system shows as what it leads to, in the
                   // shortcut's name: not the product's shortcut
        Partly     // removed but for what `kept` and `failed` name
    };

    struct Step
    {
        Product::Removal removal = {};
        QString path; // what it meant to remove; empty when unknown
        Result result = Result::Removed;
        QStringList kept;   // left on purpose: another disk's mount, a socket, pipe or device
        QStringList failed; // could not be removed: in use, access denied
    };

    // `ownFolderAtStart`: the program's folder as found when the program started; the folder
    // emptied must still be that one.
    explicit Uninstallation(const QString &ownFolderAtStart);

    // Every entry of the product's list, in its order.
    QList<Step> run() const;

    // Whether the user is to be told about the step: anything but removed or not there.
    static bool isWorthTelling(const Step &step);

private:
    // Each fills in the step it is given: its path (for the shortcut and the group, already
    // there), its result and what stayed.
    void emptyOwnFolder(Step &step, const QStringList &wellKnown) const;
    void removeShortcut(Step &step) const;
    void removeGroup(Step &step, const QString &programs, const QStringList &wellKnown) const;

    QString ownFolderAtStart;
};
