#pragma once
// The main window's browser windows and the navigation strip that drives the active one: opening
// a browser window (View menu, tool button), the strip's buttons and address box, and the strip's
// state as browser windows come, go and become active.

#include <QObject>

class QMdiSubWindow;

namespace ped {

class MainWindow;
class BrowserWindow;

class BrowserStrip : public QObject {
    Q_OBJECT
public:
    explicit BrowserStrip(MainWindow &form);

    // "檔案瀏覽視窗(&B)" and sbtn_vbw: a new browser window at the root of the file system.
    BrowserWindow *ViewBrowserClick();
    // The active child window when it is a browser window.
    BrowserWindow *activeBrowser() const;

    // Enter in the address box.
    void cbo_urlEnter();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showStrip(bool available);
    void activated(QMdiSubWindow *sub);
    void browserClosed();

    MainWindow &form_;
};

} // namespace ped
