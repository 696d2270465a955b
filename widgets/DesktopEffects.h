#pragma once
// Every effect that blocks on the user or leaves the program: message boxes, the folder picker and
// shell opens; and what the desktop offers the program (a notification area). The real one shows
// Qt dialogs and asks the desktop; tests put one in force that answers and records.

#include <QString>
#include <QUrl>
#include <memory>

#include "net/ProgramWide.h"

class QWidget;

class DesktopEffects {
 public:
  virtual ~DesktopEffects() = default;
  // A box titled "提示" with only an OK button and no icon; returns when the user closed it.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
  // The folder picker, opened in startFolder; the chosen folder's full path, or the empty text
  // when cancelled.
  virtual QString PickFolder(QWidget* parent, const QString& title, const QString& startFolder) = 0;
  // Opens a folder or a web address with the shell's default handler. A folder that no program
  // can open is said in a message, once the desktop has told (the real effects do not wait for
  // the file manager).
  virtual void Open(const QUrl& url) = 0;
  // Whether the desktop has a notification area for the tray icon now (stock GNOME has none).
  virtual bool HasSystemTray() = 0;

  // The program ends once the running job has ended: its closing message waits for nobody, so
  // the real effects show no box from now on.
  void ProgramEnds() { programEnding_ = true; }
  bool ProgramEnding() const { return programEnding_; }

 private:
  bool programEnding_ = false;
};

struct FolderOpenFailure;

// The message for a folder the desktop could not open, and why.
QString FolderNotOpenedMessage(const QString& folder, const FolderOpenFailure& failure);

template <>
std::unique_ptr<DesktopEffects> MakeProgramWide<DesktopEffects>();
// The effects in force; the real ones unless a scope put others in force.
inline DesktopEffects& Desktop() { return ProgramWide<DesktopEffects>(); }
