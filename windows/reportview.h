#pragma once
// The report pane of the analysis windows. All panes share one web profile, so ten open
// windows cost little more than one; the engine starts with the first pane.

class QWidget;
class QWebEngineView;
class QString;

namespace ped {

QWebEngineView *createReportView(QWidget *parent);
// Shows the local file, reloading it when the pane already shows it.
void showReportFile(QWebEngineView *view, const QString &path);

} // namespace ped
