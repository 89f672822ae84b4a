#pragma once

#include <QString>
#include <functional>

// Where the program keeps the files the user changes through it (the
// settings and the search sites). A copy in a folder of the user's own keeps
// them beside the executable; an installed copy, whose folder the user may not
// write, keeps them in the user's configuration folder instead.
namespace ConfigDirectory {

// The per-user folder's name under the configuration home.
inline constexpr const char* kUserFolderName = "tellavo";

// Whether the user may create and replace files in `directory`: it is a
// directory, writable and searchable (a read-only mount counts as not
// writable, even for root).
bool isWritable(const QString& directory);

using WritableTest = std::function<bool(const QString& directory)>;

// "$XDG_CONFIG_HOME/tellavo/", or "<home>/.config/tellavo/" when that variable
// is unset, empty or not an absolute path; with a trailing separator.
QString userDirectory(const QString& xdgConfigHome, const QString& home);

// The rule: `programDirectory` (trailing separator) when it is writable,
// otherwise the per-user folder. Creates nothing.
QString choose(const QString& programDirectory, const QString& xdgConfigHome, const QString& home,
               const WritableTest& writable = isWritable);

// The folder for this run, from the environment and the home directory. A
// per-user folder that is missing is created (owner-only, as a
// configuration folder should be); if that fails, the first write there
// reports the error.
QString forProgram(const QString& programDirectory, const WritableTest& writable = isWritable);

} // namespace ConfigDirectory
