// Filled in by the video, export and e-book work; until then the buttons do nothing.
#include "app/PendingHandlers.h"

void ExportPlainText(QWidget*) {}
void BuildChmEbook(QWidget*) {}
void ListVideos(QWidget*) {}
void OpenVideoWindow(QWidget*) {}
