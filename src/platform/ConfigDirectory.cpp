/*
 * Picks the folder for the program's own files and creates it when missing. choose prefers the
 * program's folder when the writable test passes, otherwise the per-user path. forProgram feeds it
 * the environment and home directory, then creates that path owner-only and ignores failure. Every
 * path returned ends in a separator.
 */
#include "platform/ConfigDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace ConfigDirectory {

namespace {

QString withSeparator(QString path) {
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

// Creates `path` and any missing parents, each open to its owner only.
bool makeOwnerOnlyPath(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    // An existing directory stops the recursion and keeps its permissions; only folders made here
    // become owner-only.
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).path();
    // At the root the parent is the path itself, which ends the recursion when no level exists.
    if (parent == clean || !makeOwnerOnlyPath(parent))
        return false;
    constexpr auto ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // If another process makes the folder first, mkdir fails, but a directory there still counts
    // as success.
    return QDir().mkdir(clean, ownerOnly) || QFileInfo(clean).isDir();
}

} // namespace

bool isWritable(const QString& directory) {
    return QFileInfo(directory).isDir() &&
           ::access(QFile::encodeName(directory).constData(), W_OK | X_OK) == 0;
}

QString userDirectory(const QString& xdgConfigHome, const QString& home) {
    // A relative XDG_CONFIG_HOME is not valid for the XDG base directories:
    // it is ignored like an unset one.
    const QString base = QDir::isAbsolutePath(xdgConfigHome)
                             ? xdgConfigHome
                             : withSeparator(home) + QStringLiteral(".config");
    return withSeparator(base) + QLatin1String(kUserFolderName) + u'/';
}

QString choose(const QString& programDirectory, const QString& xdgConfigHome, const QString& home,
               const WritableTest& writable) {
    if (writable(programDirectory))
        return withSeparator(programDirectory);
    return userDirectory(xdgConfigHome, home);
}

QString forProgram(const QString& programDirectory, const WritableTest& writable) {
    const QString directory = choose(programDirectory, qEnvironmentVariable("XDG_CONFIG_HOME"),
                                     QDir::homePath(), writable);
    makeOwnerOnlyPath(directory);
    return directory;
}

} // namespace ConfigDirectory
