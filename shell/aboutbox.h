#pragma once
// AboutBox: the program's information dialog, created once at start-up and shown from the Help
// menu of either analysis window.

#include <QDialog>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace ped {

// What the builder of the program sets (see shell/CMakeLists.txt); the product display name comes
// with the build's texts.
struct AboutSettings {
    QString version; // the program's version number
    QString makerUrl; // empty: the label shows no link
    QString ownerNotice;
    static AboutSettings fromBuild();
};

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent, const AboutSettings &settings = AboutSettings::fromBuild());

    // The address the Comments label hands to the desktop (empty when there is none).
    QString makerUrl() const { return settings_.makerUrl; }

    QLabel *ProgramIcon = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QLabel *Comments = nullptr;
    QLabel *Copyright = nullptr;
    QLabel *Img_hide = nullptr;
    QGroupBox *gbox_update = nullptr;
    QLabel *Image1 = nullptr;
    QPlainTextEdit *Memo_update = nullptr;
    QPushButton *OKButton = nullptr;

    void CommentsClick();
    void Memo_updateDblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    AboutSettings settings_;
};

} // namespace ped
