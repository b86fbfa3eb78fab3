#pragma once
// The application object of both desktop programs: an error that escapes a command (any event
// handler) is shown in the standard error box, and the program goes on.

#include <QApplication>

#include <exception>
#include <functional>

namespace ped {

class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Runs `deliver`; an exception escaping it is shown in the standard error box (stop icon, the
// application's name as caption) and false is returned.
bool runReportingErrors(const std::function<bool()> &deliver);

// The standard error box for an error that reached the top level.
void showUnexpectedError(std::exception_ptr error);

} // namespace ped
