/*
 * Gives the fixed file, shortcut, group and lock names the installer, launcher and uninstaller
 * agree on. It also lists, in order, what the uninstaller removes, and turns Platform::Unfit
 * reasons into translated user text.
 */
#include "product.h"

#include <QCoreApplication>

namespace Product {
QString shortcutName()
{
    return QStringLiteral("Zelvane儿童电脑操作系统2.0.lnk");
}

QString groupName()
{
    return QStringLiteral("Zelvane2.0");
}

QString splashName()
{
    return QStringLiteral("loding.exe");
}

QString setupName()
{
    return QStringLiteral("setup.exe");
}

// Only the suffix differs by system; the base name is the same on both.
QString updateLibraryName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("orvixupdate.dll");
#else
    return QStringLiteral("orvixupdate.so");
#endif
}

QString selfUpdaterName()
{
    return QStringLiteral("updateSelf.exe");
}

QString launcherLockName()
{
    return QStringLiteral("OrvixUpdateManager");
}

QString applicationName()
{
    // The version macro is joined to the literal at compile time, so the name changes only with a
    // rebuild.
    return QStringLiteral("Korrindel zelvane" ZELVANE_VERSION);
}

QString applicationVersion()
{
    return QStringLiteral(ZELVANE_VERSION);
}

QList<Removal> uninstallerRemovals()
{
    using Kind = Removal::Kind;
    using Folder = Platform::Folder;
    // Order matters: the uninstaller's own folder is emptied first, then the desktop shortcut, the
    // program group and the startup shortcut.
    return {{Kind::OwnFolder, Folder::Desktop, QString()},
            {Kind::Shortcut, Folder::Desktop, shortcutName()},
            {Kind::Group, Folder::Programs, groupName()},
            {Kind::Shortcut, Folder::Startup, shortcutName()}};
}

QString unfitText(Platform::Unfit why)
{
    // The switch has no default. None, Missing and UnsafeName fall through to the empty string,
    // and so would any value not listed.
    switch (why) {
    case Platform::Unfit::NotOwned:
        return QCoreApplication::translate("Product", "它不属于当前用户或系统。");
    case Platform::Unfit::Writable:
        return QCoreApplication::translate("Product", "其他用户可以修改它。");
    case Platform::Unfit::FolderWritable:
        return QCoreApplication::translate("Product", "其他用户可以修改它所在的文件夹。");
    case Platform::Unfit::NotRegular:
        return QCoreApplication::translate("Product", "它不是一个普通文件。");
    case Platform::Unfit::StartFailed:
        return QCoreApplication::translate("Product", "它无法启动。");
    case Platform::Unfit::None:
    case Platform::Unfit::Missing:
    case Platform::Unfit::UnsafeName:
        break;
    }
    return {};
}
} // namespace Product
