#pragma once
// The pages of a page shown in a web view, as printing makes them: one PDF document laid out with
// the printer's page layout. Print, Preview and a print into a PDF file all start from it, so the
// preview shows the very pages that come out of the printer. The PDF libraries that read and
// rearrange it live in the web engine module and are loaded with it, never at start-up.

#include <QByteArray>
#include <QList>
#include <QString>

class QPrinter;

namespace ped {

// Which pages of a document of `pageCount` pages a print job puts out, in order (0-based): the
// printer's page ranges (every page when it has none; pages past the end are left out), last
// page first when its page order says so, and, when `withCopies`, its copies: the whole run
// again for each copy when collated, else each page repeated. Empty when no page is left.
QList<int> printedPages(int pageCount, const QPrinter &printer, bool withCopies);

class PdfPages {
public:
    virtual ~PdfPages() = default;
    // The number of pages of `pdf`; -1 when it cannot be read.
    virtual int pageCount(const QByteArray &pdf) = 0;
    // Draws `pages` (0-based, in this order) of `pdf` onto `printer`, one sheet each. A PDF page
    // is the whole sheet, margins included: it is drawn over the paper, not into the printable
    // area, as a picture of the printer's resolution. False with `error` set on failure.
    virtual bool paint(const QByteArray &pdf, const QList<int> &pages, QPrinter &printer, QString *error) = 0;
    // A PDF document of `pages` of `pdf` in this order, a page as often as it is named, with
    // its text and fonts as they are. Empty with `error` set on failure.
    virtual QByteArray select(const QByteArray &pdf, const QList<int> &pages, QString *error) = 0;
};

// The PDF services of the web engine module, loading the module when needed; null (and `error`
// set) when it cannot be loaded.
PdfPages *pdfPages(QString *error = nullptr);

} // namespace ped

// The module's entry point.
extern "C" ped::PdfPages *pedPdfPages();
