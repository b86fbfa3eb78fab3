/*
 * Holds the one set of desktop services in use and the shorthands that windows call on it.
 * Messages, beeps and file dialogs look the set up at each call, so installPlatform must have
 * supplied the services before any of these shorthands runs. The folders last used and the wish to
 * see the display question go through one INI file, which is opened anew for each read or write.
 */
#include "platform/platform.h"

#include "platform/tx.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace ped {

namespace {
// Built at the first call, so the initialisation order of static objects does not matter. Its
// services are null until installPlatform fills them.
Platform &current()
{
    static Platform p;
    return p;
}
} // namespace

Platform &platform()
{
    return current();
}

void installPlatform(Platform p)
{
    // The move destroys the previous services, so a pointer to one of them dangles afterwards,
    // while a reference from platform() stays valid and sees the new set.
    current() = std::move(p);
}

MsgAnswer message(QWidget *parent, const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons)
{
    return platform().messages->show(parent, text, caption, icon, buttons);
}

std::function<bool(const QString &path)> replaceQuestion(QWidget *parent, const std::string &texts)
{
    // The returned function holds its own copy of the text key but only the bare parent pointer,
    // so the parent must outlive it.
    return [parent, texts](const QString &path) {
        return message(parent, tx(texts + ".1") + path + tx(texts + ".2"), tx("Msg.savePromptCaption"),
                   MsgIcon::Question, MsgButtons::YesNo)
            == MsgAnswer::Yes;
    };
}

QString settingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/pedestrian/pedestrian.conf";
}

namespace {
const QString kAskResolution = QStringLiteral("display/askResolution");
}

bool Display::questionWanted() const
{
    // A missing entry counts as true: the question is asked until it has been turned off.
    return QSettings(settingsPath(), QSettings::IniFormat).value(kAskResolution, true).toBool();
}

void Display::setQuestionWanted(bool wanted)
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.setValue(kAskResolution, wanted);
}

namespace {

QString folderKey(FileKind kind)
{
    switch (kind) {
    case FileKind::Project:
        return QStringLiteral("folders/project");
    case FileKind::Export:
        return QStringLiteral("folders/export");
    case FileKind::Chart:
        return QStringLiteral("folders/chart");
    case FileKind::Counts:
        return QStringLiteral("folders/counts");
    case FileKind::Other:
        break;
    }
    // An empty key means that the kind has no remembered folder.
    return {};
}

void rememberFolder(FileKind kind, const QString &path)
{
    const QString key = folderKey(kind);
    if (key.isEmpty() || path.isEmpty())
        return;
    QSettings settings(settingsPath(), QSettings::IniFormat);
    // Only the folder is kept: for "/data/a/x.txt" it stores "/data/a".
    settings.setValue(key, QFileInfo(path).absolutePath());
}

std::optional<QString> choose(QWidget *parent, FileDialogRequest request, bool save)
{
    // A folder given by the caller wins over the remembered one, yet the chosen file's folder
    // still replaces the latter.
    if (request.directory.isEmpty())
        request.directory = startFolder(request.kind);
    const std::optional<QString> chosen
        = save ? platform().fileDialogs->saveFile(parent, request) : platform().fileDialogs->openFile(parent, request);
    // A cancelled dialog leaves the remembered folder as it was.
    if (chosen && !chosen->isEmpty())
        rememberFolder(request.kind, *chosen);
    return chosen;
}

} // namespace

QString startFolder(FileKind kind)
{
    const QString key = folderKey(kind);
    if (!key.isEmpty()) {
        const QString last = QSettings(settingsPath(), QSettings::IniFormat).value(key).toString();
        // The stored folder may have been removed since, so it must still exist to be used.
        if (!last.isEmpty() && QFileInfo(last).isDir())
            return last;
    }
    // Not the working folder, which is wherever the program was started from.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

std::optional<QString> chooseFileToOpen(QWidget *parent, FileDialogRequest request)
{
    return choose(parent, std::move(request), false);
}

std::optional<QString> chooseFileToSave(QWidget *parent, FileDialogRequest request)
{
    return choose(parent, std::move(request), true);
}

void beep(BeepKind kind)
{
    platform().messages->beep(kind);
}

void showWarning(QWidget *parent, const QString &text)
{
    // The beep comes first because the message returns only with the user's answer.
    beep(BeepKind::Warning);
    message(parent, text, tx("Msg.warningCaption"), MsgIcon::Warning);
}

void showError(QWidget *parent, const QString &text, const QString &caption)
{
    beep(BeepKind::Error);
    message(parent, text, caption.isEmpty() ? tx("Msg.errorCaption") : caption, MsgIcon::Error);
}

} // namespace ped
