#pragma once
// The offline trial: the main window wired to the sample space says so in its status bar
// ("示例空间 127.0.0.1:PORT（离线试用）"), its caption unchanged. Used by the launcher
// qzone-downloader-demo (./run.sh --sample) and by the walkthrough tool.

#include <QString>
#include <string>

class MainWindow;

// The QQ numbers worth trying there, with what each shows.
inline constexpr const char* kSampleAccounts =
    "20001 普通空间，20002 古怪标题，20010 换行分隔，20015，20057，20300 大空间，20000 未开放";

// "示例空间 127.0.0.1:8123（离线试用）" for the base address "http://127.0.0.1:8123".
QString SampleSpaceNote(const std::string& baseUrl);
// Puts the note into the status bar's middle panel of the main window, with the
// accounts to try as its tip.
void ShowSampleSpaceNote(MainWindow& mainWindow, const std::string& baseUrl);
