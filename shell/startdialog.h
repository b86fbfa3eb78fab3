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

// What OK does: a new project, the Open command, or opening start-list entry `entry` (1..10).
struct StartChoice {
    enum class Kind { NewProject, Browse, Entry };
    Kind kind = Kind::NewProject;
    int entry = 0;

    static StartChoice newProject() { return {}; }
    static StartChoice browse() { return { Kind::Browse, 0 }; }
    static StartChoice startEntry(int entry) { return { Kind::Entry, entry }; }
    friend bool operator==(const StartChoice &, const StartChoice &) = default;
};

class StartDialog : public QDialog {
    Q_OBJECT
public:
    // LoadStartList runs here: the start list is pedfile.ini's entries in file order.
    explicit StartDialog(MainWindow *mainWindow);

    // Shows the dialog modally and returns once it has closed. The dialog may hide itself while
    // the main window's Open command runs and show itself again afterwards.
    void showStart();
    // From the dialog's showing to the making of the new window ahead.
    static constexpr int kPrepareDelayMs = 1500;

    const QStringList &startList() const { return startList_; }
    StartChoice startChoice() const { return startChoice_; }
    // The Open command's result of the last browse: true when a file passed the extension test.
    bool openResult() const { return openResult_; }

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
    StartChoice startChoice_;
    bool openResult_ = false;
};

} // namespace ped
