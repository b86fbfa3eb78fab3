/*
 * Wraps Qt's event delivery so that an exception thrown in a handler ends in an error box instead
 * of leaving notify, which then returns false for that event.
 */
#include "shell/application.h"

#include "platform/platform.h"

#include <QCoreApplication>

#include <stdexcept>

namespace ped {

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    return runReportingErrors([&] { return QApplication::notify(receiver, event); });
}

void showUnexpectedError(std::exception_ptr error)
{
    QString text;
    try {
        // Rethrowing is how the type behind an exception_ptr is found out; the pointer must not be
        // null. The text of what() is read in the local encoding.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    try {
        beep(BeepKind::Error);
        message(nullptr, text, QCoreApplication::applicationName(), MsgIcon::Error);
    } catch (...) {
        // Nothing more can be said when showing the error fails too.
    }
}

bool runReportingErrors(const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (...) {
        showUnexpectedError(std::current_exception());
        return false;
    }
}

} // namespace ped
