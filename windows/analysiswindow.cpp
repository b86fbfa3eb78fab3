#include "windows/analysiswindow.h"

#include "platform/platform.h"
#include "platform/tx.h"
#include "texts/texts.h"

#include <QCloseEvent>
#include <QFile>

namespace ped {

AnalysisWindow::AnalysisWindow(DocumentHost *host, int kind, QWidget *parent)
    : QWidget(parent), host_(host), kind_(kind)
{
    setAttribute(Qt::WA_DeleteOnClose, false); // the sub-window owns and deletes us
}

bool AnalysisWindow::hasChanges() const
{
    return !fieldMarks_.empty() || classChanged || obstacleDataChanged || obstaclesCleared || designLevelChanged;
}

void AnalysisWindow::clearMarks()
{
    fieldMarks_.clear();
    classChanged = obstacleDataChanged = obstaclesCleared = designLevelChanged = false;
}

void AnalysisWindow::markModified()
{
    dirty_ = true;
    if (host_)
        host_->documentModified(this);
}

void AnalysisWindow::closeEvent(QCloseEvent *event)
{
    closeProtocol(event);
    if (event->isAccepted() && host_)
        host_->documentClosed(this);
}

void AnalysisWindow::closeProtocol(QCloseEvent *event)
{
    if (!hasChanges()) {
        event->accept();
        return;
    }
    beep(BeepKind::Exclamation);
    const QString question = isEnglish() ? tx("FormClose.question.1")
                                         : tx("FormClose.question.1") + docName_ + tx("FormClose.question.2");
    switch (message(this, question, tx("Msg.savePromptCaption"), MsgIcon::Question, MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
        if (host_)
            host_->saveDocument(this);
        if (dirty_)
            event->ignore();
        else
            event->accept();
        return;
    case MsgAnswer::No:
        event->accept();
        return;
    default:
        event->ignore();
        return;
    }
}

void AnalysisWindow::loadLevels()
{
    const QString path = host_ ? host_->workspace().flowLevelIni : QString();
    levels_ = loadLevelTables(path.toStdString());
    switch (levels_.status) {
    case LevelTablesStatus::Ok: break;
    case LevelTablesStatus::Missing:
        beep(BeepKind::Error);
        message(this, tx("Levels.missing"), tx("Levels.missing.caption"), MsgIcon::Error);
        break;
    case LevelTablesStatus::Incomplete:
        beep(BeepKind::Error);
        message(this, tx("Levels.incomplete"), tx("Levels.missing.caption"), MsgIcon::Error);
        break;
    case LevelTablesStatus::NotIncreasing:
        beep(BeepKind::Warning);
        message(this, tx("Levels.notIncreasing"), tx("Msg.warningCaption"), MsgIcon::Warning);
        break;
    }
}

void AnalysisWindow::createReportFile()
{
    if (!host_)
        return;
    reportPath_ = reportFileName(host_->workspace().reportDir, platform().clock->now().time());
    QFile file(reportPath_);
    if (file.open(QIODevice::WriteOnly))
        file.close();
}

} // namespace ped
