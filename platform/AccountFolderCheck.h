#pragma once
// The check every job that writes makes once, at its start, before it fetches anything: the save
// location and the QQ number must be texts that file names here can hold (a path is never altered
// to fit), and the account folder must exist or be creatable. Each failure is told to the user
// with the folder and the system's reason; the job then stops.
//
//   const auto folder = ExactAccountFolder(window);
//   if (!folder || !EnsureAccountFolder(window, *folder)) return;

#include <optional>

#include <QString>

#include "net/Text.h"

class QWidget;

// AccountFolder of the window's two boxes, or nothing (after a message) when either box holds a
// character that GBK cannot hold.
std::optional<Text> ExactAccountFolder(QWidget* window);

// Creates accountFolder (one level) unless it exists. When it neither exists nor can be created,
// or exists and cannot be written into: a message that names the folder and the system's reason,
// and false.
bool EnsureAccountFolder(QWidget* window, const Text& accountFolder);

// The message texts, for tests.
QString UnholdableInputMessage();
QString FolderNotCreatedMessage(const QString& folder, const QString& reason);
QString FolderNotWritableMessage(const QString& folder, const QString& reason);
