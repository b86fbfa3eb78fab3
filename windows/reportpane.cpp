#include "windows/reportpane.h"

#include "document/cp950.h"
#include "document/savefile.h"
#include "document/workspace.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "platform/webview.h"
#include "windows/pageoutput.h"

#include <QFile>
#include <QFileInfo>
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
    const bool written = !writeOutputFile(QFile::encodeName(path_).toStdString(), bytes, false);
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

bool ReportPane::print(const QString &documentName)
{
    return hasPage()
        && printPage(this, *view_, documentName.isEmpty() ? QFileInfo(path_).completeBaseName() : documentName);
}

void ReportPane::saveAs(const QString &initialName)
{
    if (hasPage())
        exportPage(this, *view_, initialName, extraExport ? &*extraExport : nullptr);
}

} // namespace ped
