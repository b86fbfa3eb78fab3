#pragma once
// BrowserWindow: the browser window, a child window of the main window showing folders, files and web
// pages in a web view (CWebbrow). It starts at the root of the file system; the main window's
// navigation strip drives the active one.

#include "windows/childwindow.h"

#include <QString>
#include <QUrl>

class QLabel;

namespace ped {

class WebView;

class BrowserWindow : public ChildWindow {
    Q_OBJECT
public:
    explicit BrowserWindow(QWidget *parent = nullptr);

    // ChildWindow: a browser window; no report, no fields, nothing to save, and it closes
    // without a question.
    WindowKind windowKind() const override { return WindowKind::Browser; }

    // The web view; null when the web engine could not be loaded (a notice is shown instead).
    WebView *CWebbrow() const { return view_; }
    // The location the view shows (the last requested one while a page loads).
    QUrl location() const;
    // The location as the address box and the status bar show it: a local path as a path.
    QString locationText() const;

    // Goes to an address as the user typed it: a path, a file: address or a web address.
    void navigateTo(const QString &typed);
    void navigate(const QUrl &url);
    void back();
    void forward();
    void stop();
    void refresh();
    // The user's home folder.
    void home();
    // Asks the desktop to open its file manager at the folder shown (home when a web page is shown).
    void search();

Q_SIGNALS:
    // A navigation has finished, successfully or not (a failure is shown by the view itself).
    void navigationCompleted(const QString &location);

private:
    WebView *view_ = nullptr;
    QLabel *notice_ = nullptr;
};

// How a location reads in the address box: a local file as its path, anything else as its address.
QString displayLocation(const QUrl &url);

} // namespace ped
