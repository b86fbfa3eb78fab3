#include "windows/reportpane.h"

#include "document/cp950.h"
#include "document/workspace.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "platform/webview.h"

#include <QFile>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace ped {

ReportPane::ReportPane(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("reportPane");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The web engine is loaded with the first pane.
    QString webError;
    view_ = createWebView(this, &webError);
    if (view_) {
        content_ = view_->widget();
    } else {
        auto *missing = new QLabel(tx("Win.report.unavailable").arg(webError), this);
        missing->setAlignment(Qt::AlignCenter);
        missing->setWordWrap(true);
        content_ = missing;
    }
    content_->setObjectName("CppWeb");
    layout->addWidget(content_);
}

void ReportPane::createFile(const Workspace &workspace)
{
    path_ = reportFileName(workspace.reportDir, platform().clock->now().time());
    QFile file(path_);
    if (file.open(QIODevice::WriteOnly))
        file.close();
}

void ReportPane::show(const std::string &bytes)
{
    if (path_.isEmpty())
        return;
    bytes_ = bytes;
    QFile file(path_);
    bool written = false;
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        written = file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
        written = file.flush() && written;
        file.close();
    }
    if (!view_)
        return;
    // A page already shown gets the new content in place, sooner than a reload of the file,
    // which holds the same bytes. The first page, a page not loaded yet, or a file that did not
    // take the bytes is navigated to.
    const QUrl url = QUrl::fromLocalFile(path_);
    const std::optional<std::string> text = written ? fromCp950(bytes) : std::nullopt;
    if (!text || !view_->replaceContent(url, QString::fromStdString(*text)))
        view_->navigate(url);
}

} // namespace ped
