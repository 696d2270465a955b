#pragma once
// The two inputs of every job, read afresh from the main window's boxes at every use: the QQ
// number and the save location, and the account folder formed from them. User-interface thread
// only: workers get what they need when they are started.

#include <QString>

#include "widgets/WindowControls.h"
#include "text/Text.h"

// SaveRoot immediately followed by the QQ number, with nothing between them:
// "D:\dl" and "12345" give "D:\dl12345", "D:\" and "12345" give "D:\12345".
Text AccountFolder(const Text& saveRoot, const Text& qq);

// The box texts exactly as typed, before any conversion.
QString QqBoxText(const WindowControls& c);
QString SaveRootBoxText(const WindowControls& c);
// The QQ number box's text, exactly as typed (GBK).
Text QqNumberOf(const WindowControls& c);
// The save location box's text (GBK).
Text SaveRootOf(const WindowControls& c);
// AccountFolder of the window's current texts.
Text AccountFolderOf(const WindowControls& c);

// Where the folder picker opens: the folder the save location box names when it exists (a
// relative one under the current folder, as the jobs take it), else the user's home folder.
QString FolderPickerStart(const WindowControls& c);

// The account folder of the window's current texts as an absolute path of this system (a relative
// save location under the current folder, as the jobs take it), or the empty text when no folder
// lies there.
QString ExistingAccountFolderPath(const WindowControls& c);

// The folder button, and the end of the photo download: asks the shell to open the account
// folder. A folder that does not exist is not opened and nothing is said; one that no program can
// open is said by the desktop effects.
void OpenAccountFolder(const WindowControls& c);
