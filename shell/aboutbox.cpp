/*
 * Lays out a dialog of fixed size at absolute positions and gives two of its plain widgets mouse
 * behaviour. The constructor installs the dialog as event filter on the address label and on the
 * memo's viewport; eventFilter then passes a left click on the address to CommentsClick and a
 * double click in the memo to Memo_updateDblClick. The child widgets belong to the dialog through
 * their parents, so nothing deletes them here.
 */
#include "shell/aboutbox.h"

#include "platform/platform.h"
#include "platform/tx.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace ped {

namespace {

// The name serves twice, as object name and as file name: "Image1" loads ":/about/Image1.gif".
// Renaming a widget here therefore means renaming its resource.
QLabel *picture(const char *name, QWidget *parent, const QRect &place)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(QPixmap(QStringLiteral(":/about/") + name + ".gif"));
    label->setGeometry(place);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel *text(const char *name, const QString &content, QWidget *parent, const QRect &place)
{
    auto *label = new QLabel(content, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setWordWrap(true);
    return label;
}

} // namespace

AboutSettings AboutSettings::fromBuild()
{
    return { QStringLiteral(PED_VERSION), QStringLiteral(PED_MAKER_URL), QString::fromUtf8(PED_OWNER_NOTICE) };
}

AboutBox::AboutBox(QWidget *parent, const AboutSettings &settings)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , settings_(settings)
{
    setObjectName("AboutBox");
    setWindowTitle(tx("About.caption"));
    setModal(true);
    setFixedSize(499, 275);

    ProgramIcon = picture("ProgramIcon", this, QRect(8, 8, 72, 72));
    ProductName = text("ProductName", tx("About.productName"), this, QRect(92, 10, 270, 24));
    // font() is copied, changed and then set again, as the label's own font cannot be edited in
    // place; 9 points become 12.6.
    QFont big = ProductName->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    ProductName->setFont(big);
    Version = text(
        "Version", tx("About.version").arg(tx("App.productName"), settings_.version), this, QRect(92, 36, 270, 36));
    Comments = text("Comments", settings_.makerUrl, this, QRect(92, 72, 270, 18));
    // Only a label with an address looks and acts like a link; without one no filter is installed
    // and clicks do nothing.
    if (!settings_.makerUrl.isEmpty()) {
        QFont link = Comments->font();
        link.setUnderline(true);
        Comments->setFont(link);
        Comments->setCursor(Qt::PointingHandCursor);
        QPalette palette = Comments->palette();
        palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
        Comments->setPalette(palette);
        Comments->setToolTip(settings_.makerUrl);
        Comments->installEventFilter(this);
    }
    Copyright = text("Copyright", settings_.ownerNotice, this, QRect(92, 92, 270, 32));

    Img_hide = picture("Img_hide", this, QRect(8, 8, 112, 72));
    // Without this the picture would appear together with the dialog, over the program icon.
    Img_hide->hide();

    gbox_update = new QGroupBox(tx("About.gbox_update"), this);
    gbox_update->setObjectName("gbox_update");
    gbox_update->setGeometry(8, 128, 483, 100);
    Image1 = picture("Image1", gbox_update, QRect(10, 24, 56, 56));
    Memo_update = new QPlainTextEdit(gbox_update);
    Memo_update->setObjectName("Memo_update");
    Memo_update->setGeometry(76, 22, 396, 68);
    Memo_update->setReadOnly(true);
    Memo_update->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo_update->setPlainText(tx("About.Memo_update"));
    Memo_update->setStyleSheet("QPlainTextEdit { background-color: #EAEAEA; color: #0080C0; font-weight: bold; }");
    Memo_update->setAccessibleName(tx("About.gbox_update"));
    // Mouse events in a scroll area arrive at its viewport, so a filter on the memo itself would
    // miss the double click.
    Memo_update->viewport()->installEventFilter(this);

    OKButton = new QPushButton(tx("About.OKButton"), this);
    OKButton->setObjectName("OKButton");
    OKButton->setGeometry(210, 238, 80, 27);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::CommentsClick()
{
    if (!settings_.makerUrl.isEmpty())
        platform().shell->open(settings_.makerUrl);
}

void AboutBox::Memo_updateDblClick()
{
    // At x 368 the picture stands to the right of the texts, which end at 362, and its width of
    // 112 still fits the dialog's 499.
    Img_hide->move(368, 8);
    Img_hide->setVisible(!Img_hide->isVisible());
    Img_hide->raise();
}

bool AboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Comments && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        CommentsClick();
        return true;
    }
    if (watched == Memo_update->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        Memo_updateDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Places the dialog anew at each show, so one that was moved comes back to the centre. A free area
// of 1920 by 1040 at the origin has its centre at (959, 519), which puts the dialog's corner at
// (710, 382).
void AboutBox::showEvent(QShowEvent *event)
{
    // Centred on the screen, not on the window that asked for it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
}

} // namespace ped
