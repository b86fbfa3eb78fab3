#pragma once
// Printing as the report commands need it: the one printer that Print setup configures and that
// Print and Preview use, the print dialog, the page-setup dialog and the preview window. The
// programs use Qt's dialogs; the tests a scripted double that prints into PDF files.

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace ped {

class Printing {
public:
    virtual ~Printing() = default;
    // The printer of this program run: A4 portrait until the page setup changes it.
    virtual QPrinter &printer() = 0;
    // The print dialog on `printer`; false when the user cancels.
    virtual bool printDialog(QWidget *parent, QPrinter &printer) = 0;
    // The page-setup dialog on `printer`; false when the user cancels (the printer is unchanged).
    virtual bool pageSetup(QWidget *parent, QPrinter &printer) = 0;
    // A preview window of what `paint` draws onto `printer`, modal until the user closes it.
    virtual void preview(QWidget *parent, QPrinter &printer, const std::function<void(QPrinter *)> &paint) = 0;
};

// Sets up a printer as the program's printer starts: A4 portrait, with margins that leave the
// report's widest table whole on one page width, at 300 dots per inch (the web view paints each
// page as a picture of the printer's resolution; finer costs seconds per page and adds nothing).
void setUpPrinter(QPrinter &printer);

// Qt's print, page-setup and preview dialogs.
std::unique_ptr<Printing> makeQtPrinting();

} // namespace ped
