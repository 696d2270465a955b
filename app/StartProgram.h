#pragma once
// The program's entry after the platform's own start-up.

#include <functional>

class MainWindow;

// Creates the program-wide state, shows the main window, runs the message loop until the main
// window is closed or "退出程序" is chosen, then frees the state. Returns 0.
int StartProgram(int argc, char** argv);

// The same, with `prepare` run on the main window before it is shown (the offline trial marks
// its status bar there).
int StartProgram(int argc, char** argv, const std::function<void(MainWindow& mainWindow)>& prepare);
