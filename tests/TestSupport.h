#pragma once

// Helpers shared by the test programs: file bytes in and out, database
// lines, guards that make the low-level reads or writes fail, and (in the
// window tests, which link the widgets) the main-window fixture.

#include "platform/FileIO.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#ifdef QT_WIDGETS_LIB
#include "app/TForm1.h"
#include "platform/widgets/Dialogs.h"

#include <QAbstractItemModelTester>
#include <memory>
#endif

#include <cerrno>

namespace TestSupport {

// The file's bytes, or "<unreadable>" so that a missing file never passes
// for an empty one.
inline QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every entry of a directory, hidden ones included, sorted by name.
inline QStringList directoryEntries(const QString& directory) {
    return QDir(directory).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// One database line: the fields joined by 0xA4, ended by CR LF.
inline QByteArray dbLine(const QByteArrayList& fields) {
    return fields.join('\xA4') + "\r\n";
}

// While one lives, every low-level write fails as on a full disk.
class FailingWrites {
public:
    FailingWrites() { FileIO::setWriteFunctionForTesting(&fail); }
    ~FailingWrites() { FileIO::setWriteFunctionForTesting(nullptr); }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
    static ssize_t fail(int, const void*, size_t) {
        errno = ENOSPC;
        return -1;
    }
};

// While one lives, every low-level read fails with an I/O error.
class FailingReads {
public:
    FailingReads() { FileIO::setReadFunctionForTesting(&fail); }
    ~FailingReads() { FileIO::setReadFunctionForTesting(nullptr); }
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;

private:
    static ssize_t fail(int, void*, size_t) {
        errno = EIO;
        return -1;
    }
};

#ifdef QT_WIDGETS_LIB
// The main window over a program directory and a working directory of its
// own, with every message box scripted and the window's model checked by
// QAbstractItemModelTester. The script exists before the window and
// outlives it, so no box is ever shown; the window is destroyed first.
class WindowFixture {
public:
    WindowFixture() = default;
    ~WindowFixture() { destroy(); }
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    bool valid() const { return m_programDir.isValid() && m_workDir.isValid(); }
    // With a trailing separator, as the program forms it.
    QString programDirectory() const { return m_programDir.path() + u'/'; }
    QString workDirectory() const { return m_workDir.path(); }
    QString databasePath() const { return m_workDir.filePath(QStringLiteral("data.tvb")); }
    QString settingsPath() const { return m_programDir.filePath(QStringLiteral("config.ini")); }
    bool writeDatabase(const QByteArray& bytes) const { return writeFile(databasePath(), bytes); }
    bool writeSettings(const QByteArray& bytes) const { return writeFile(settingsPath(), bytes); }
    QString searchSitesPath() const { return m_programDir.filePath(QStringLiteral("search.ini")); }
    bool writeSearchSites(const QByteArray& bytes) const {
        return writeFile(searchSitesPath(), bytes);
    }

    Dialogs::Script& script() { return m_script; }
    TForm1* form() const { return m_form.get(); }

    // Creates the window (its start-up work runs) without showing it.
    TForm1& create() {
        destroy();
        m_form = std::make_unique<TForm1>(TForm1::Paths{programDirectory(), databasePath()});
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_form->series(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        return *m_form;
    }
    // Creates the window if need be and puts it on the screen; the test
    // fails when the window is never exposed.
    TForm1& open() {
        if (!m_form)
            create();
        m_form->show();
        if (!QTest::qWaitForWindowExposed(m_form.get()))
            QTest::qFail("the main window was not exposed", __FILE__, __LINE__);
        return *m_form;
    }
    // Destroys the window, which writes the settings file.
    void destroy() {
        m_tester.reset();
        m_form.reset();
    }

private:
    QTemporaryDir m_programDir;
    QTemporaryDir m_workDir;
    Dialogs::Script m_script;
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};
#endif

} // namespace TestSupport
