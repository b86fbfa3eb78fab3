#include "platform/platform.h"

#include "platform/lazyhelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QUrl>

namespace ped {
namespace {

// A dialog is centred on its owner; an owner not yet on screen (the main window while it is
// being created) would put it at the screen's top left, so it is centred on the screen instead.
QWidget *owner(QWidget *parent)
{
    return parent && parent->window()->isVisible() ? parent : nullptr;
}

} // namespace

int captionWidth(const QString &caption)
{
    // A window manager writes the caption in its title bar (in bold, as most do), beside the
    // window's icon and its buttons.
    QFont font = QApplication::font();
    font.setBold(true);
    constexpr int kTitleBarRoom = 4 * 24 + 2 * 16;
    return QFontMetrics(font).horizontalAdvance(caption) + kTitleBarRoom;
}

namespace {

// A message box is as wide as its text needs; a short text under a long caption would have the
// window manager cut the caption short. The box is made wide enough for the caption as well.
void widenForCaption(QMessageBox &box)
{
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(captionWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
}

class QtMessages final : public Messages {
public:
    MsgAnswer show(
        QWidget *parent, const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons) override
    {
        bool unused = false;
        return ask(parent, text, caption, icon, buttons, QString(), unused);
    }
    MsgAnswer showWithCheck(QWidget *parent, const QString &text, const QString &caption, MsgIcon icon,
        MsgButtons buttons, const QString &checkText, bool &checked) override
    {
        return ask(parent, text, caption, icon, buttons, checkText, checked);
    }
    // Each kind gives the same sound, as QApplication::beep() takes no kind.
    void beep(BeepKind) override { QApplication::beep(); }

private:
    static MsgAnswer ask(QWidget *parent, const QString &text, const QString &caption, MsgIcon icon,
        MsgButtons buttons, const QString &checkText, bool &checked)
    {
        QMessageBox box(owner(parent));
        QCheckBox *check = nullptr;
        if (!checkText.isEmpty()) {
            check = new QCheckBox(checkText, &box);
            check->setObjectName("msgCheck");
            box.setCheckBox(check);
        }
        // Read when the box is answered, whatever way it is closed.
        const auto checkState = qScopeGuard([&] { checked = check && check->isChecked(); });
        box.setText(text);
        box.setWindowTitle(caption);
        switch (icon) {
        case MsgIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MsgIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        }
        switch (buttons) {
        case MsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        widenForCaption(box);
        switch (box.exec()) {
        case QMessageBox::Ok:
            return MsgAnswer::Ok;
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        default:
            return MsgAnswer::Cancel;
        }
    }
};

// "Description (*.EXT)|*.EXT|..." to Qt's ";;"-separated name filters.
QString qtFilter(const QString &filter)
{
    const QStringList parts = filter.split('|');
    QStringList names;
    // The parts come in pairs, and Qt reads the patterns from the parentheses, so only the
    // descriptions are kept: "Text (*.txt)|*.txt|All (*)|*" gives "Text (*.txt);;All (*)". A part
    // left without a partner is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        names << parts[i];
    return names.join(";;");
}

// The patterns of a name filter, "Web page (*.htm *.html)" giving "*.htm" and "*.html".
QStringList typePatterns(const QString &type)
{
    // The last parentheses count, so "Page (old) (*.htm)" still gives "*.htm". Without a pair the
    // list is empty.
    const qsizetype open = type.lastIndexOf('(');
    const qsizetype close = type.lastIndexOf(')');
    if (open < 0 || close < open)
        return {};
    return type.mid(open + 1, close - open - 1).split(' ', Qt::SkipEmptyParts);
}

// A save dialog that asks the program's own question before it accepts an existing name.
class ConfirmingFileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    std::function<bool(const QString &)> confirmExisting;

protected:
    void accept() override
    {
        // Returning early, without the base class's accept(), is what keeps the dialog open for
        // another name.
        if (acceptMode() == AcceptSave && confirmExisting) {
            const QStringList files = selectedFiles();
            if (!files.isEmpty()) {
                QString path = files.first();
                // The question must be about the file that saveFile() will return: "plan" with the
                // default suffix "txt" is looked up as "plan.txt".
                if (!defaultSuffix().isEmpty() && QFileInfo(path).suffix().isEmpty())
                    path += '.' + defaultSuffix();
                // A folder is not asked about; the base class's accept() enters it.
                if (QFileInfo(path).isFile() && !confirmExisting(path))
                    return;
            }
        }
        QFileDialog::accept();
    }
};

class QtFileDialogs final : public FileDialogs {
public:
    std::optional<QString> openFile(QWidget *parent, const FileDialogRequest &r) override
    {
        ConfirmingFileDialog dialog(owner(parent), r.caption);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::ReadOnly, false);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(qtFilter(r.filter));
        dialog.setSizeGripEnabled(true);
        if (!r.directory.isEmpty())
            dialog.setDirectory(r.directory);
        if (!r.initialName.isEmpty())
            dialog.selectFile(r.initialName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    }

    std::optional<QString> saveFile(QWidget *parent, const FileDialogRequest &r) override
    {
        ConfirmingFileDialog dialog(owner(parent), r.caption);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(qtFilter(r.filter));
        dialog.setDefaultSuffix(r.defaultSuffix);
        dialog.confirmExisting = r.confirmExisting;
        if (!r.directory.isEmpty())
            dialog.setDirectory(r.directory);
        const QStringList types = qtFilter(r.filter).split(";;");
        if (r.suffixFollowsType) {
            // A bare name takes the suffix of the file type chosen.
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &type) {
                const QStringList patterns = typePatterns(type);
                dialog.setDefaultSuffix(patterns.isEmpty() ? QString() : QFileInfo(patterns.first()).suffix());
            });
        }
        if (!r.initialName.isEmpty())
            dialog.selectFile(r.initialName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        if (r.chosenType)
            *r.chosenType = std::max(0, int(types.indexOf(dialog.selectedNameFilter())));
        QString path = dialog.selectedFiles().first();
        if (!dialog.defaultSuffix().isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += '.' + dialog.defaultSuffix();
        return path;
    }
};

class QtInputBox final : public InputBox {
public:
    std::optional<QString> input(
        QWidget *parent, const QString &caption, const QString &prompt, const QString &initial) override
    {
        // Tells a cancelled box from an accepted empty text, which is returned as a value.
        bool ok = false;
        const QString value = QInputDialog::getText(owner(parent), caption, prompt, QLineEdit::Normal, initial, &ok);
        if (!ok)
            return std::nullopt;
        return value;
    }
};

class QtClipboard final : public Clipboard {
public:
    // Looks at the text itself, so a clipboard holding only a picture, or an empty text, counts as
    // having none.
    bool hasText() const override { return !QGuiApplication::clipboard()->text().isEmpty(); }
    QString text() const override { return QGuiApplication::clipboard()->text(); }
    void setText(const QString &text) override { QGuiApplication::clipboard()->setText(text); }
};

class QtShell final : public Shell {
public:
    bool open(const QString &pathOrUrl) override
    {
        // An existing path is tried first and converted as a file name, so that characters such as
        // '#' or '%' in it are not read as URL syntax. Anything else is parsed as a URL.
        const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl) : QUrl(pathOrUrl);
        return QDesktopServices::openUrl(url);
    }
    bool find(const QString &folder) override
    {
        // No desktop-independent search action exists; the folder opens in the file manager.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(folder.isEmpty() ? QDir::homePath() : folder));
    }
};

// Switching the display mode needs X11 and the xrandr tool; elsewhere it is not offered.
class QtDisplay final : public Display {
public:
    QSize currentMode() const override
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        // Qt gives the size in device-independent pixels, while xrandr's modes are in real ones:
        // 960x540 at a ratio of 2 gives 1920x1080. Without a screen the size is invalid.
        return screen ? screen->size() * screen->devicePixelRatio() : QSize();
    }
    bool canSwitch() const override
    {
        // "xcb" is Qt's X11 plug-in; under its Wayland plug-in the answer is false even where
        // xrandr is installed.
        return QGuiApplication::platformName() == QLatin1String("xcb")
            && !QStandardPaths::findExecutable("xrandr").isEmpty();
    }
    bool switchTo(QSize size) override
    {
        if (!canSwitch())
            return false;
        // Read before the switch, since the screen may report the new mode afterwards.
        const QSize before = currentMode();
        if (!runXrandr(size))
            return false;
        // Kept at the first successful switch only: after 1920x1080 to 1024x768 to 800x600,
        // restore() still goes back to 1920x1080.
        if (!original_.isValid())
            original_ = before;
        return true;
    }
    void restore() override
    {
        if (original_.isValid())
            runXrandr(original_);
        // Makes a second restore(), such as the destructor's, do nothing, and lets the next switch
        // record its own starting mode.
        original_ = QSize();
    }
    ~QtDisplay() override { restore(); }

private:
    static bool runXrandr(QSize size)
    {
        const QString mode = QString::number(size.width()) + 'x' + QString::number(size.height());
        // Waits for the tool to end. A tool that cannot start or crashes gives a negative code, so
        // it counts as a failure too.
        return QProcess::execute("xrandr", { "-s", mode }) == 0;
    }
    // Invalid while there is nothing to restore.
    QSize original_;
};

// The channel between starts: a local socket named after the title. A later start connects,
// writes its request and disconnects: "activate" and one "open <path>" line per file, the path's
// bytes percent-encoded so that any file name fits on one line.
class QtSingleInstance final : public SingleInstance {
public:
    // Probes before it listens: a connection means that another instance holds the name, and
    // removing the socket first would cut that instance off from later starts.
    bool acquire(const QString &title) override
    {
        const QString name = singleInstanceLockPath(title);
        {
            QLocalSocket probe;
            probe.connectToServer(name);
            if (probe.waitForConnected(500)) {
                QByteArray request = "activate\n";
                // "/a b.txt" is sent as "open %2Fa%20b.txt"; a line break in a name becomes %0A
                // and cannot end the line early.
                for (const QString &path : filesToHandOver)
                    request += "open " + QFile::encodeName(path).toPercentEncoding() + '\n';
                probe.write(request);
                probe.flush();
                // Pushes the bytes out without an event loop, which may not be running this early.
                // A wait of 2 seconds without progress ends the loop, so a stuck instance cannot
                // block this start for good.
                while (probe.bytesToWrite() > 0 && probe.waitForBytesWritten(2000)) { }
                // The receiving instance acts on the request only once this side has disconnected.
                probe.disconnectFromServer();
                if (probe.state() != QLocalSocket::UnconnectedState)
                    probe.waitForDisconnected(2000);
                return false;
            }
        }
        // Nobody answers: a socket left behind by a crash is removed before listening.
        QLocalServer::removeServer(name);
        server_ = std::make_unique<QLocalServer>();
        // Lets only the same user connect; it has to be set before listen(), which applies it.
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        if (!server_->listen(name))
            return true; // cannot hold the lock: run anyway rather than refuse to start
        QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
            // One signal may stand for several waiting starts, so the queue is emptied.
            while (QLocalSocket *socket = server_->nextPendingConnection())
                receive(socket);
        });
        return true;
    }

private:
    // Collects one start's request and acts on it when that start has disconnected.
    void receive(QLocalSocket *socket)
    {
        // Shared by the handlers below, which run after receive() has returned; both are freed
        // when the socket and its connections go.
        auto request = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        const auto read = [socket, request] {
            *request += socket->readAll();
            // A request is a few lines; anything larger is not from a start of this program.
            if (request->size() > kMaxRequest)
                socket->abort();
        };
        // Can be reached twice: abort() in read() may emit disconnected at once, and the state
        // check at the end calls it directly. The flag lets the first call alone act, and it is
        // set before read() so that an abort there does not handle the request again.
        const auto finish = [this, socket, request, done, read] {
            if (*done)
                return;
            *done = true;
            // Takes what arrived with the disconnect and has not been read yet.
            read();
            socket->deleteLater();
            if (request->size() <= kMaxRequest)
                handle(*request);
        };
        QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
        QObject::connect(socket, &QLocalSocket::disconnected, socket, finish);
        // A short request may be over before the signals are connected. The disconnected signal
        // would then never come, so the request is finished here.
        if (socket->state() != QLocalSocket::ConnectedState)
            finish();
    }

    void handle(const QByteArray &request)
    {
        QStringList paths;
        // The 5 is the length of "open ". Other lines are skipped, "activate" included: whatever a
        // request holds, even nothing, the instance is asked to come forward.
        for (const QByteArray &line : request.split('\n'))
            if (line.startsWith("open "))
                paths << QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(5)));
        if (onActivateRequest)
            onActivateRequest();
        if (!paths.isEmpty() && onOpenRequest)
            onOpenRequest(paths);
    }

    // 1 << 20 is 1048576 bytes; a request of exactly that size is still handled.
    static constexpr qsizetype kMaxRequest = 1 << 20;
    // Null until acquire() finds no other instance. It must live as long as the lock is held,
    // since destroying it stops the listening.
    std::unique_ptr<QLocalServer> server_;
};

class QtClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace

// Each start must get the same path from the same title, as acquire() finds a running instance by
// this name alone. Of the hash's 40 hex digits the first 16 are used.
QString singleInstanceLockPath(const QString &title)
{
    // Hashed, so that any title makes a short, valid socket name.
    const QByteArray hash = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + "/pedestrian-" + QString::fromLatin1(hash);
}

Platform makeQtPlatform()
{
    Platform p;
    p.messages = std::make_unique<QtMessages>();
    p.fileDialogs = std::make_unique<QtFileDialogs>();
    p.inputBox = std::make_unique<QtInputBox>();
    p.clipboard = std::make_unique<QtClipboard>();
    p.help = makeLazyHelp();
    p.shell = std::make_unique<QtShell>();
    p.display = std::make_unique<QtDisplay>();
    p.singleInstance = std::make_unique<QtSingleInstance>();
    p.clock = std::make_unique<QtClock>();
    p.printing = makeQtPrinting();
    p.recovery = makeQtRecoveryQuestion();
    return p;
}

} // namespace ped
