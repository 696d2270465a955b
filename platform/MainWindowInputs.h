#pragma once
// The two inputs of every job, read afresh from the main window's boxes at every use: the QQ
// number and the save location, and the account folder formed from them.
// Safe to call from a worker thread: the read is then carried out by the user-interface thread,
// which must be processing events at that moment.

#include <QString>

#include "net/Text.h"

class QWidget;

// SaveRoot immediately followed by the QQ number, with nothing between them:
// "D:\dl" and "12345" give "D:\dl12345", "D:\" and "12345" give "D:\12345".
Text AccountFolder(const Text& saveRoot, const Text& qq);

// The box texts exactly as typed, before any conversion.
QString QqBoxText(QWidget* window);
QString SaveRootBoxText(QWidget* window);
// The QQ number box's text, exactly as typed (GBK).
Text QqNumberOf(QWidget* window);
// The save location box's text (GBK).
Text SaveRootOf(QWidget* window);
// AccountFolder of the window's current texts.
Text AccountFolderOf(QWidget* window);

// The folder button, and the end of the photo download: asks the shell to open the account
// folder. Nothing is tested before and nothing is reported; a folder that does not exist is not
// opened.
void OpenAccountFolder(QWidget* window);
