#pragma once

#include "app/TForm1.h"

// Runs the program with its files at `paths`: the main window is created
// (its start-up work creates the search-site editor), shown, and the event
// loop runs until it ends. Returns the process exit code.
int runProgram(const TForm1::Paths& paths);
