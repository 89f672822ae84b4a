#include "app/Program.h"

#include <QApplication>

int runProgram(const TForm1::Paths& paths) {
    TForm1 form(paths);
    // An inconsistent search-site file ends the program before any window
    // shows.
    if (!form.endedAtStartup()) {
        form.show();
        QApplication::exec();
    }
    return 0; // leaving destroys the window, whose shutdown work runs then
}
