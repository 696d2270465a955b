// Filled in by the video work; until then the buttons do nothing.
#include "app/PendingHandlers.h"

void ListVideos(QWidget*) {}
void OpenVideoWindow(QWidget*) {}
