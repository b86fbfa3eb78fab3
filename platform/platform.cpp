#include "platform/platform.h"

#include "platform/tx.h"

#include <QSettings>
#include <QStandardPaths>

namespace ped {

namespace {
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
    current() = std::move(p);
}

MsgAnswer message(QWidget *parent, const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons)
{
    return platform().messages->show(parent, text, caption, icon, buttons);
}

std::function<bool(const QString &path)> replaceQuestion(QWidget *parent, const std::string &texts)
{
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
    return QSettings(settingsPath(), QSettings::IniFormat).value(kAskResolution, true).toBool();
}

void Display::setQuestionWanted(bool wanted)
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.setValue(kAskResolution, wanted);
}

void beep(BeepKind kind)
{
    platform().messages->beep(kind);
}

void showWarning(QWidget *parent, const QString &text)
{
    beep(BeepKind::Warning);
    message(parent, text, tx("Msg.warningCaption"), MsgIcon::Warning);
}

void showError(QWidget *parent, const QString &text, const QString &caption)
{
    beep(BeepKind::Error);
    message(parent, text, caption.isEmpty() ? tx("Msg.errorCaption") : caption, MsgIcon::Error);
}

} // namespace ped
