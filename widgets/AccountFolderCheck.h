#pragma once
// The check every job that writes makes once, at its start, before it fetches anything: the save
// location and the QQ number must be texts that file names here can hold (a path is never altered
// to fit), and the account folder must exist or be creatable. Each failure is told to the user
// with the folder and the system's reason; the job then stops.
//
//   const auto folder = ExactAccountFolder(controls);
//   if (!folder || !EnsureAccountFolder(controls.window, *folder)) return;

#include <memory>
#include <optional>

#include <QString>

#include "widgets/WindowControls.h"
#include "text/Text.h"

class FileLock;
class QWidget;

// False, after "请先输入QQ号码并选择保存位置", when the save location or the QQ number box is
// empty. Nothing is trimmed: a box holding a blank is not empty.
bool InputsGiven(const WindowControls& c);

// The start of a download: the inputs given, the warning that the window may look busy (the
// download starts when the user closes it), then the account folder, exact and made. Nothing
// after a message.
std::optional<Text> ConfirmedAccountFolder(const WindowControls& c);

// The start of a job that works on what a download saved: the inputs given and exact, and the
// account folder there; otherwise `notThere` is shown. Nothing after a message.
std::optional<Text> ExistingAccountFolder(const WindowControls& c, const QString& notThere);

// AccountFolder of the window's two boxes, or nothing (after a message) when either box holds a
// character that GBK cannot hold.
std::optional<Text> ExactAccountFolder(const WindowControls& c);

// Creates accountFolder (one level) unless it exists. When it neither exists nor can be created,
// or exists and cannot be written into: a message that names the folder and the system's reason,
// and false.
bool EnsureAccountFolder(QWidget* parent, const Text& accountFolder);

// The account folder's lock (jobs/AccountLock.h) for a job that writes the folder, held for as
// long as the caller keeps it: the job's end lets it go. Nothing, after a message that names the
// process holding it, when another process (a scheduled qzone-backup) writes the folder now.
std::shared_ptr<FileLock> HoldAccountFolder(QWidget* parent, const Text& accountFolder);

// The message texts, for tests.
QString UnholdableInputMessage();
QString FolderNotCreatedMessage(const QString& folder, const QString& reason);
QString FolderNotWritableMessage(const QString& folder, const QString& reason);
