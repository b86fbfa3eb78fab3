// Takes the pictures of the help books from the real program: the main window with an operational
// and a planning window filled as the help pages describe them, and the obstruction group; with a
// fourth folder also the software centre's screenshots, the same main window at full size.
// Run by scripts/make-help-screenshots under a 1024x768 X display:
//   help_screenshots zh|en DATA_FOLDER OUTPUT_FOLDER [SCREENSHOT_FOLDER]
#include "platform/scripted_platform.h"
#include "platform/webview.h"
#include "shell/mainwindow.h"
#include "texts/texts.h"
#include "windows/planningwindow.h"
#include "windows/operationalwindow.h"
#include "windows/basicdata.h"
#include "windows/fieldedit.h"
#include "windows/obstacleeditor.h"
#include "windows/reportpane.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

using namespace ped;

namespace {

// Types the text as key presses carrying it, then Enter, as a user fills a field.
void enter(QWidget *field, const QString &text)
{
    field->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &release);
    }
    QTest::keyClick(field, Qt::Key_Return);
}

void tick(ObstacleEditor *editor, int category, int row)
{
    editor->page_obs->setCurrentIndex(category);
    editor->nameLists[category]->item(row)->setCheckState(Qt::Checked);
}

// Scrolls the inputs so that the results show, as a reader would, and waits for the report.
void settle(AnalysisWindow *window, QWidget *results)
{
    QTest::qWait(300);
    window->sbox_data->ensureWidgetVisible(results, 0, 0);
    QElapsedTimer timer;
    timer.start();
    // The report pane shows the report file once its page has loaded.
    while (timer.elapsed() < 8000
        && !(window->reportPane()->view()
            && window->reportPane()->view()->url() == QUrl::fromLocalFile(window->reportPane()->path())))
        QTest::qWait(50);
    QTest::qWait(800);
}

bool save(const QPixmap &picture, const QString &path, int width)
{
    const QPixmap scaled = picture.width() > width ? picture.scaledToWidth(width, Qt::SmoothTransformation) : picture;
    if (!scaled.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

void fillBasicData(BasicDataPanel *panel, bool english)
{
    enter(panel->edt_anaman, english ? "A. Analyst" : QString::fromUtf8("王小明"));
    enter(panel->edt_compan, english ? "City Transport Dept." : QString::fromUtf8("市政府交通局"));
    enter(panel->edt_anatime, english ? "Weekday 17:00-17:15" : QString::fromUtf8("平日 17:00-17:15"));
    enter(panel->edt_junction, english ? "Minsheng Rd., north side" : QString::fromUtf8("民生路北側"));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: help_screenshots zh|en DATA_FOLDER OUTPUT_FOLDER [SCREENSHOT_FOLDER]\n");
        return 2;
    }
    const bool english = QByteArray(argv[1]) == "en";
    setLanguage(english ? Language::English : Language::Chinese);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // No question may stop the pictures: the desktop is scripted, with a fixed date.
    ScriptedPlatform::install();
    const QString data = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    const QDir out(QString::fromLocal8Bit(argv[3]));
    QDir().mkpath(out.path());
    // The software centre's screenshots: <name>.png of the English program, <name>-zh.png of the Chinese.
    const auto listed = [&](const QPixmap &picture, const QString &name) {
        if (argc < 5)
            return true;
        const QDir listing(QString::fromLocal8Bit(argv[4]));
        QDir().mkpath(listing.path());
        return save(picture, listing.filePath(name + (english ? "" : "-zh") + ".png"), picture.width());
    };

    MainWindow::Options options;
    options.folders.working = data;
    options.folders.program = data;
    MainWindow form(options);
    form.showMaximized();
    QTest::qWait(300);

    // The walk-through of the getting-started page: a CBD sidewalk, 50 m by 3.0 m, 70 p/min,
    // light poles and waste baskets.
    auto *operational = static_cast<OperationalWindow *>(form.createAnalysisWindow(AnalysisType::Operational, false));
    operational->setWindowTitle(tx("Document.newName") + "1");
    fillBasicData(operational->panel_basdata, english);
    enter(operational->edt_length, "50");
    enter(operational->edt_width, "3.0");
    enter(operational->edt_flow, "70");
    tick(operational->gbox_obs, 0, 0);
    tick(operational->gbox_obs, 0, 8);
    // The basic data folded away, so that the results show beside the inputs.
    QTest::mouseClick(operational->panel_basdata->btn_hide, Qt::LeftButton);
    settle(operational, operational->gbox_result);
    const QPixmap operationalShot = form.screen()->grabWindow(form.winId());
    bool ok = save(operationalShot, out.filePath("operational.png"), 620);
    ok = listed(operationalShot, "operational") && ok;
    ok = save(operational->gbox_obs->grab(), out.filePath("obstacles.png"), 620) && ok;

    // A planning design: grade B, 120 p/min.
    auto *planning = static_cast<PlanningWindow *>(form.createAnalysisWindow(AnalysisType::Planning, false));
    planning->setWindowTitle(tx("Document.newName") + "2");
    fillBasicData(planning->panel_basdata, english);
    planning->cbo_designlev->setCurrentIndex(1);
    enter(planning->edt_flow, "120");
    tick(planning->gbox_obs, 0, 0);
    QTest::mouseClick(planning->panel_basdata->btn_hide, Qt::LeftButton);
    settle(planning, planning->gbox_result);
    const QPixmap planningShot = form.screen()->grabWindow(form.winId());
    ok = save(planningShot, out.filePath("planning.png"), 620) && ok;
    ok = listed(planningShot, "planning") && ok;
    return ok ? 0 : 1;
}
