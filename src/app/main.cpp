#include "app/Program.h"
#include "base/AppInfo.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>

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

} // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("Tellavo"));
    TApplication::setApplicationDisplayName(AppInfo::applicationTitle());
    TApplication::setStyle(QStringLiteral("Fusion"));

    return runProgram(TForm1::Paths::standard());
}
