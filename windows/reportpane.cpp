#include "windows/reportpane.h"

#include "document/savefile.h"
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
    writeOutputFile(QFile::encodeName(path_).toStdString(), {}, false);
}

void ReportPane::show(const std::string &bytes)
{
    if (path_.isEmpty())
        return;
    bytes_ = bytes;
    // A link put in the report folder in place of the file is replaced, never written through.
    writeOutputFile(QFile::encodeName(path_).toStdString(), bytes, false);
    if (view_)
        view_->navigate(QUrl::fromLocalFile(path_));
}

} // namespace ped
