#include "windows/reportview.h"

#include <QCoreApplication>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace ped {

namespace {

QWebEngineProfile *sharedProfile()
{
    // Off the record: the reports are local files, nothing needs a disk cache or cookies.
    static QWebEngineProfile *profile = [] {
        auto *p = new QWebEngineProfile(QCoreApplication::instance());
        p->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        return p;
    }();
    return profile;
}

} // namespace

QWebEngineView *createReportView(QWidget *parent)
{
    auto *view = new QWebEngineView(sharedProfile(), parent);
    view->setObjectName("CppWeb");
    return view;
}

void showReportFile(QWebEngineView *view, const QString &path)
{
    if (!view || path.isEmpty())
        return;
    view->load(QUrl::fromLocalFile(path));
}

} // namespace ped
