#include "shell/browserstrip.h"

#include "shell/documentfiles.h"
#include "shell/mainwindow.h"
#include "windows/browserwindow.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace ped {

BrowserStrip::BrowserStrip(MainWindow &form)
    : QObject(&form)
    , form_(form)
{
    setObjectName("BrowserStrip");
    const MainWindow::Commands &c = form_.commands();
    c.browser.onTriggered(this, [this] { ViewBrowserClick(); });
    c.back.onTriggered(this, [this] {
        if (BrowserWindow *b = activeBrowser())
            b->back();
    });
    c.forward.onTriggered(this, [this] {
        if (BrowserWindow *b = activeBrowser())
            b->forward();
    });
    c.stop.onTriggered(this, [this] {
        if (BrowserWindow *b = activeBrowser())
            b->stop();
    });
    c.refresh.onTriggered(this, [this] {
        if (BrowserWindow *b = activeBrowser())
            b->refresh();
    });
    c.home.onTriggered(this, [this] {
        if (BrowserWindow *b = activeBrowser())
            b->home();
    });
    c.search.onTriggered(this, [this] {
        if (BrowserWindow *b = activeBrowser())
            b->search();
    });
    // Like the tool buttons, the address box is named for screen readers by its hint's short part;
    // its text field, which takes the keys, carries the same name.
    form_.addressBox()->setAccessibleName(form_.addressBox()->toolTip());
    form_.addressBox()->lineEdit()->setAccessibleName(form_.addressBox()->toolTip());
    // The box keeps its own list: Enter appends what was typed and where it led, duplicates and all.
    form_.addressBox()->setInsertPolicy(QComboBox::NoInsert);
    form_.addressBox()->setDuplicatesEnabled(true);
    // Keys reach the box itself (its line edit's focus goes to it), and the box hands them to the
    // line edit by a direct call; Enter is taken before either handles it.
    form_.addressBox()->installEventFilter(this);
    form_.addressBox()->lineEdit()->installEventFilter(this);
    showStrip(false);
    if (auto *area = form_.findChild<QMdiArea *>())
        connect(area, &QMdiArea::subWindowActivated, this, &BrowserStrip::activated);
}

void BrowserStrip::showStrip(bool available)
{
    const MainWindow::Commands &c = form_.commands();
    const CommandState state = available ? CommandState::On : CommandState::Hidden;
    setStates({ { c.back, state }, { c.forward, state }, { c.stop, state }, { c.refresh, state }, { c.home, state },
        { c.search, state }, { c.address, state } });
}

BrowserWindow *BrowserStrip::ViewBrowserClick()
{
    showStrip(true);
    auto *browser = new BrowserWindow;
    connect(browser, &BrowserWindow::navigationCompleted, this, [this](const QString &location) {
        form_.addressBox()->setEditText(location);
        if (QLabel *panel = form_.statusPanel(0))
            panel->setText(location);
    });
    connect(browser, &ChildWindow::closed, this, &BrowserStrip::browserClosed);
    // A project file goes the way of File > Open: its window, the recent list, the messages.
    connect(browser, &BrowserWindow::projectRequested, this,
        [this](const QString &path) { form_.documents().openFile(path); });
    form_.addChildWindow(browser);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(browser->parentWidget()))
        sub->showMaximized();
    return browser;
}

BrowserWindow *BrowserStrip::activeBrowser() const
{
    return qobject_cast<BrowserWindow *>(form_.activeChild());
}

void BrowserStrip::activated(QMdiSubWindow *sub)
{
    // The main window losing the focus activates no sub-window: the strip stays as it is.
    if (!sub)
        return;
    showStrip(qobject_cast<BrowserWindow *>(sub->widget()) != nullptr);
}

void BrowserStrip::browserClosed()
{
    if (form_.browserCount() == 0)
        showStrip(false);
}

bool BrowserStrip::eventFilter(QObject *watched, QEvent *event)
{
    // Enter is taken here, once.
    if ((watched == form_.addressBox() || watched == form_.addressBox()->lineEdit())
        && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cbo_urlEnter();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void BrowserStrip::cbo_urlEnter()
{
    QComboBox *box = form_.addressBox();
    const QString typed = box->currentText();
    BrowserWindow *browser = activeBrowser();
    if (typed.isEmpty() || !browser)
        return;
    browser->navigateTo(typed);
    box->addItem(typed);
    const QString location = browser->locationText();
    box->addItem(location);
    box->setEditText(location);
}

} // namespace ped
