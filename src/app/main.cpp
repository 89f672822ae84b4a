#include "app/Program.h"
#include "base/AppInfo.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <cstdio>
#include <cstring>

namespace {

// The last line of defence: an error that escaped a handler is shown in the
// error box instead of reaching the event loop.
class TApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        bool result = false;
        Dialogs::guard(nullptr, [&] { result = QApplication::notify(receiver, event); });
        return result;
    }
};

// "--version" is the program's one option; every other argument is ignored.
bool asksForVersion(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0)
            return true;
    }
    return false;
}

// Prints "Tellavo 0.8"; fails when standard output cannot take it.
int printVersion() {
    const QByteArray line = (AppInfo::name() + u' ' + AppInfo::version() + u'\n').toUtf8();
    const bool written = std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout) ==
                         std::size_t(line.size());
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

// The icon the desktop shows for the window: the same pictures as the
// installed icon, at every size the executable carries.
QIcon programIcon() {
    QIcon icon;
    QDirIterator files(QStringLiteral(":/icons"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        icon.addFile(files.next());
    return icon;
}

} // namespace

int main(int argc, char* argv[]) {
    // Before the application object, so no display is needed.
    if (asksForVersion(argc, argv))
        return printVersion();

    // The window manager matches the window to the desktop entry (and its
    // icon) by the application name and the desktop file name.
    TApplication::setApplicationName(AppInfo::name());
    TApplication::setApplicationVersion(AppInfo::version());
    TApplication::setOrganizationName(AppInfo::name());
    TApplication::setOrganizationDomain(QStringLiteral("tellavo.org"));
    TApplication::setDesktopFileName(AppInfo::desktopId());

    TApplication app(argc, argv);
    TApplication::setWindowIcon(programIcon());
    TApplication::setStyle(QStringLiteral("Fusion"));

    return runProgram(TForm1::Paths::standard());
}
