#include "platform/printing.h"

#include "platform/pagelayout.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWidget>

namespace ped {

void setUpPrinter(QPrinter &printer)
{
    printer.setPageLayout(reportPageLayout());
    printer.setResolution(300);
}

namespace {

class QtPrinting final : public Printing {
public:
    QPrinter &printer() override
    {
        // Made at the first use: a printer loads the print system's plug-in and asks it for the
        // default printer, which the program's start need not wait for.
        if (!printer_) {
            printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
            setUpPrinter(*printer_);
        }
        return *printer_;
    }

    bool printDialog(QWidget *parent, QPrinter &printer) override
    {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }

    bool pageSetup(QWidget *parent, QPrinter &printer) override
    {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }

    void preview(QWidget *parent, QPrinter &printer, const std::function<void(QPrinter *)> &paint) override
    {
        QPrintPreviewDialog dialog(&printer, parent);
        // Large enough to read a page, also where no window manager maximises it.
        if (parent)
            dialog.resize(parent->window()->size() * 9 / 10);
        dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
        dialog.exec();
    }

private:
    std::unique_ptr<QPrinter> printer_;
};

} // namespace

std::unique_ptr<Printing> makeQtPrinting()
{
    return std::make_unique<QtPrinting>();
}

} // namespace ped
