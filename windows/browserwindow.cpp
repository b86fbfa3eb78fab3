#include "windows/browserwindow.h"

#include "document/recent.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "platform/webview.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace ped {

QString displayLocation(const QUrl &url)
{
    return url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
}

BrowserWindow::BrowserWindow(QWidget *parent)
    : ChildWindow(parent)
{
    setObjectName("Webshow");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The same lazily loaded web engine as the report panes: the first browser window loads it.
    QString error;
    view_ = createWebView(this, &error);
    if (view_) {
        view_->widget()->setObjectName("CWebbrow");
        layout->addWidget(view_->widget());
        view_->onNavigationComplete = [this](const QUrl &, bool) {
            setWindowTitle(locationText());
            emit navigationCompleted(locationText());
        };
        view_->onNavigationRequest = [this](const QUrl &url) { return takeProject(url); };
    } else {
        notice_ = new QLabel(tx("Win.report.unavailable").arg(error), this);
        notice_->setObjectName("CWebbrow");
        notice_->setWordWrap(true);
        notice_->setAlignment(Qt::AlignCenter);
        layout->addWidget(notice_);
    }
    // The root of the file system, shown as a folder listing, with the root as the caption.
    const QString root = QDir::rootPath();
    setWindowTitle(QDir::toNativeSeparators(root));
    navigate(QUrl::fromLocalFile(root));
}

QUrl BrowserWindow::location() const
{
    return view_ ? view_->url() : QUrl();
}

QString BrowserWindow::locationText() const
{
    return displayLocation(location());
}

void BrowserWindow::navigateTo(const QString &typed)
{
    // A path that exists is a file or folder, also when relative to the program's folder;
    // anything else goes to the view as an address (a missing file shows the view's own error).
    navigate(QUrl::fromUserInput(typed, QDir::currentPath(), QUrl::AssumeLocalFile));
}

void BrowserWindow::navigate(const QUrl &url)
{
    if (view_ && !takeProject(url))
        view_->navigate(url);
}

bool BrowserWindow::takeProject(const QUrl &url)
{
    if (!url.isLocalFile() || !hasProjectExtension(url.toLocalFile()) || QFileInfo(url.toLocalFile()).isDir())
        return false;
    // Opened once the view has turned the navigation down, not from inside its request.
    const QString path = url.toLocalFile();
    QTimer::singleShot(0, this, [this, path] { emit projectRequested(path); });
    return true;
}

void BrowserWindow::back()
{
    if (view_)
        view_->back();
}

void BrowserWindow::forward()
{
    if (view_)
        view_->forward();
}

void BrowserWindow::stop()
{
    if (view_)
        view_->stop();
}

void BrowserWindow::refresh()
{
    if (view_)
        view_->reload();
}

void BrowserWindow::home()
{
    navigate(QUrl::fromLocalFile(QDir::homePath()));
}

void BrowserWindow::search()
{
    QString folder = QDir::homePath();
    const QUrl shown = location();
    if (shown.isLocalFile()) {
        const QFileInfo info(shown.toLocalFile());
        folder = QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    }
    platform().shell->find(folder);
}

} // namespace ped
