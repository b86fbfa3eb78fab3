#include "windows/childwindow.h"

#include <QCloseEvent>

namespace ped {

void ChildWindow::closeEvent(QCloseEvent *event)
{
    if (!queryClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // From here on the window no longer counts as open, although it is deleted only later.
    setProperty("closing", true);
    emit closed(this);
}

} // namespace ped
