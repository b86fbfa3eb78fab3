#include "windows/reportpane.h"

#include "document/workspace.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "platform/webview.h"
#include "windows/pageoutput.h"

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
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes.data(), qint64(bytes.size()));
        file.close();
    }
    if (view_)
        view_->navigate(QUrl::fromLocalFile(path_));
}

bool ReportPane::hasPage()
{
    if (view_)
        return true;
    showError(this, tx("Output.noView"));
    return false;
}

void ReportPane::preview()
{
    if (hasPage())
        previewPage(this, *view_);
}

bool ReportPane::print()
{
    return hasPage() && printPage(this, *view_);
}

void ReportPane::saveAs(const QString &initialName)
{
    if (hasPage())
        exportPage(this, *view_, initialName);
}

} // namespace ped
