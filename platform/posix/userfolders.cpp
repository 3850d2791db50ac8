#include "userfolders.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// The user folders a home's user-dirs.dirs names (Desktop, Documents, ...), read as the XDG
// rules say: XDG_<NAME>_DIR="$HOME/<path>" or "/<path>"; any other value is ignored, so a
// relative one never stands for a folder under the current one.
// Only a small regular file of `owner` (or root) is read, opened without following a link or
// blocking, up to a bound: root reads these files in other accounts' homes, where a FIFO would
// hold it and a link to /dev/zero fill its memory.
QByteArray smallFileOf(const QString &path, uid_t owner)
{
    constexpr qint64 bound = 64 * 1024;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat about = {};
    QByteArray text;
    if (fd >= 0 && ::fstat(fd, &about) == 0 && S_ISREG(about.st_mode)
        && (about.st_uid == owner || about.st_uid == 0) && about.st_size <= bound) {
        text.resize(bound);
        const ssize_t got = ::read(fd, text.data(), bound);
        text.resize(got > 0 ? got : 0);
    }
    if (fd >= 0)
        ::close(fd);
    return text;
}

QHash<QByteArray, QString> userDirs(const QString &home, const QString &configFolder, uid_t owner)
{
    QHash<QByteArray, QString> dirs;
    const QByteArray text = smallFileOf(configFolder + QStringLiteral("/user-dirs.dirs"), owner);
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        const qsizetype equals = line.indexOf('=');
        if (!line.startsWith("XDG_") || equals < 0)
            continue; // a comment, or not a user folder
        const QByteArray key = line.left(equals);
        QByteArray value = line.mid(equals + 1);
        if (!key.endsWith("_DIR") || value.size() < 2 || !value.startsWith('"')
            || !value.endsWith('"'))
            continue;
        value = value.mid(1, value.size() - 2).replace("\\\"", "\"");
        QString folder;
        if (value == "$HOME" || value.startsWith("$HOME/"))
            folder = home + QFile::decodeName(value.mid(5));
        else if (value.startsWith('/'))
            folder = QFile::decodeName(value);
        if (!folder.isEmpty())
            dirs.insert(key.mid(4, key.size() - 8), QDir::cleanPath(folder));
    }
    return dirs;
}

// A home's user folders: what its user-dirs.dirs names, and for each folder it does not name,
// the default xdg-user-dirs gives (a new account, or one that never ran a desktop, has none).
QStringList userFolders(const QString &home, const QString &configFolder, uid_t owner)
{
    QHash<QByteArray, QString> dirs = userDirs(home, configFolder, owner);
    for (const auto &[key, name] : {std::pair{"DESKTOP", "Desktop"},
                                    {"DOCUMENTS", "Documents"},
                                    {"DOWNLOAD", "Downloads"},
                                    {"MUSIC", "Music"},
                                    {"PICTURES", "Pictures"},
                                    {"PUBLICSHARE", "Public"},
                                    {"TEMPLATES", "Templates"},
                                    {"VIDEOS", "Videos"}})
        if (!dirs.contains(key))
            dirs.insert(key, home + QLatin1Char('/') + QLatin1String(name));
    return dirs.values();
}

// The account's home as its password entry has it.
QString homeOf(const passwd *account)
{
    return account && account->pw_dir && account->pw_dir[0] == '/'
               ? QDir::cleanPath(QFile::decodeName(account->pw_dir))
               : QString();
}
} // namespace

namespace UserFolders {
QString folderPath(Platform::Folder folder)
{
    // Without a usable HOME, Qt would take "/" for it: what derives from it is unknown instead.
    QString base;
    switch (folder) {
    case Platform::Folder::Desktop: {
        const QString home = fromEnvironment("HOME", "");
        if (home.isEmpty())
            return {};
        const QString named =
            userDirs(home, fromEnvironment("XDG_CONFIG_HOME", ".config"), getuid())
                .value(QByteArrayLiteral("DESKTOP"));
        return named.isEmpty() ? home + QStringLiteral("/Desktop") : named;
    }
    case Platform::Folder::Startup:
        base = fromEnvironment("XDG_CONFIG_HOME", ".config");
        return base.isEmpty() ? QString() : base + QStringLiteral("/autostart");
    case Platform::Folder::Programs:
        base = fromEnvironment("XDG_DATA_HOME", ".local/share");
        return base.isEmpty() ? QString() : base + QStringLiteral("/applications");
    }
    return {};
}

QByteArray tempFolder()
{
    const QByteArray variable = qgetenv("TMPDIR");
    struct stat about = {};
    if (variable.startsWith('/') && ::stat(variable.constData(), &about) == 0
        && S_ISDIR(about.st_mode))
        return variable;
    return QByteArrayLiteral("/tmp");
}

QString fromEnvironment(const char *variable, const char *underHome)
{
    // As the XDG rules say: a relative value is ignored; HOME unset, empty or relative is unknown.
    const QString value = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    const QString home = qEnvironmentVariable("HOME");
    if (qstrcmp(variable, "HOME") == 0 || !QDir::isAbsolutePath(home))
        return {};
    return QDir::cleanPath(home + QLatin1Char('/') + QLatin1String(underHome));
}

} // namespace UserFolders

namespace {
// A home and the account it belongs to.
using Home = std::pair<QString, uid_t>;

// The home folder the account has, whatever HOME says.
Home accountHome()
{
    passwd entry = {};
    passwd *found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0)
        return {};
    return {homeOf(found), getuid()};
}

// Every account's home in the password database: root may run an uninstaller that lies in
// any of them.
QList<Home> everyHome()
{
    QList<Home> homes;
    passwd entry = {};
    passwd *found = nullptr;
    std::vector<char> buffer(16384);
    setpwent();
    while (getpwent_r(&entry, buffer.data(), buffer.size(), &found) == 0 && found)
        homes << Home{homeOf(found), found->pw_uid};
    endpwent();
    return homes;
}
} // namespace

namespace UserFolders {
QStringList systemFolders()
{
    // The homes that count, and the user folders each names: HOME's with the configuration
    // folder the environment gives, the others with their own.
    const QString home = fromEnvironment("HOME", "");
    QList<Home> homes = {accountHome()};
    if (geteuid() == 0)
        homes << everyHome();
    QStringList folders;
    if (!home.isEmpty()) {
        folders << home;
        folders << userFolders(home, fromEnvironment("XDG_CONFIG_HOME", ".config"), getuid());
    }
    for (const auto &[other, owner] : std::as_const(homes)) {
        if (other.isEmpty())
            continue;
        folders << other;
        folders << userFolders(other, other + QStringLiteral("/.config"), owner);
    }
    for (const auto &[variable, underHome] : {std::pair{"XDG_DATA_HOME", ".local/share"},
                                              {"XDG_CONFIG_HOME", ".config"},
                                              {"XDG_STATE_HOME", ".local/state"},
                                              {"XDG_CACHE_HOME", ".cache"},
                                              {"", ".local/bin"},
                                              {"", "bin"}})
        folders << fromEnvironment(variable, underHome);
    for (const char *system : {"/bin",      "/boot",      "/dev",           "/etc",
                               "/home",     "/lib",       "/lib32",         "/lib64",
                               "/media",    "/mnt",       "/opt",           "/proc",
                               "/root",     "/run",       "/sbin",          "/srv",
                               "/sys",      "/tmp",       "/usr",           "/usr/bin",
                               "/usr/lib",  "/usr/local", "/usr/local/bin", "/usr/share",
                               "/var",      "/var/tmp",   "/usr/games",     "/usr/local/sbin",
                               "/usr/sbin", "/snap",      "/snap/bin"})
        folders << QString::fromLatin1(system);
    folders.removeDuplicates();
    return folders;
}
} // namespace UserFolders
