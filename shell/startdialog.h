#pragma once
// StartDialog: the start dialog shown once on the main window's first paint. It offers a new
// project, browsing for a project file, or one of the recent project files of pedfile.ini.

#include <QDialog>
#include <QStringList>

class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace ped {

class MainWindow;

class StartDialog : public QDialog {
    Q_OBJECT
public:
    // LoadStartList runs here: the start list is pedfile.ini's entries in file order.
    explicit StartDialog(MainWindow *mainWindow);

    // Shows the dialog modally and returns once it has closed. The dialog may hide itself while
    // the main window's Open command runs and show itself again afterwards.
    void showStart();

    const QStringList &startList() const { return startList_; }
    // 0 new project, 1 browse for a file, 2..11 recent entry 1..10.
    int startChoice() const { return startChoice_; }
    // The main window's open result of the last browse: 1 a file passed the extension test.
    int openResult() const { return openResult_; }

    // Handlers of the controls' events.
    void radgro_openClick(int item);
    void lit_filesClick();
    void lit_filesDblClick();
    void lit_filesMouseMove();
    void bbtn_okClick();

    QGroupBox *radgro_open = nullptr;
    QRadioButton *item0 = nullptr;
    QRadioButton *item1 = nullptr;
    QListWidget *lit_files = nullptr;
    QPushButton *bbtn_ok = nullptr;
    QPushButton *bbtn_cancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadStartList();
    // Hides the dialog and runs Open; true when a project window was opened.
    bool browse();
    // Opens start-list entry `entry` (1..10); true when its project was opened.
    bool openEntry(int entry);
    // After a try that did not open anything the dialog comes back.
    void closeOrReturn(bool opened);

    MainWindow *mainWindow_;
    QStringList startList_;
    int startChoice_ = 0;
    int openResult_ = 0;
};

} // namespace ped
