#pragma once
// The basic-data panel (the project description) and the small file browser of the left
// column, as both analysis windows carry them.

#include <QFrame>
#include <QString>

class QComboBox;
class QDateEdit;
class QFileSystemWatcher;
class QListWidget;
class QPushButton;

namespace ped {

class FieldEdit;

class BasicDataPanel : public QFrame {
    Q_OBJECT
public:
    explicit BasicDataPanel(QWidget *parent = nullptr);

    FieldEdit *edt_anaman, *edt_compan, *edt_jurisdict, *edt_anatime, *edt_prodescript, *edt_junction, *edt_FD,
        *edt_anayear;
    QDateEdit *DateTimePicker;
    QPushButton *btn_hide;

    // The eight text fields with the model field names they edit.
    QList<QPair<const char *, FieldEdit *>> textFields() const;
};

class FilePanel : public QFrame {
    Q_OBJECT
public:
    FilePanel(const QString &filterHint, QWidget *parent = nullptr);

    QComboBox *DriveComboBox1;
    QListWidget *DirectoryListBox1;
    QListWidget *FileListBox1;
    QComboBox *FilterComboBox1;

    QString folder() const { return folder_; }
    void setFolder(const QString &folder);
    // The full path of the selected file; empty when none is selected.
    QString selectedFile() const;

signals:
    // A file of the list was double-clicked.
    void fileActivated();

private:
    void listFiles();

    QString folder_;
    QFileSystemWatcher *watcher_ = nullptr;
};

} // namespace ped
