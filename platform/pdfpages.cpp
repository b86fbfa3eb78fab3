/*
 * Works out the page sequence of a print job in three steps: it picks the pages in range, reverses
 * them if asked, then repeats them for the copies.
 */
#include "platform/pdfpages.h"

#include <QPageRanges>
#include <QPrinter>

#include <algorithm>

namespace ped {

QList<int> printedPages(int pageCount, const QPrinter &printer, bool withCopies)
{
    // Ranges left in the printer are ignored unless its print range is PageRange.
    const QPageRanges ranges = printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    QList<int> run;
    for (int page = 1; page <= pageCount; ++page)
        if (ranges.isEmpty() || ranges.contains(page))
            run.append(page - 1);
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(run.begin(), run.end());
    const int copies = withCopies ? qMax(1, printer.copyCount()) : 1;
    if (copies == 1)
        return run;
    QList<int> pages;
    pages.reserve(run.size() * copies);
    // For a run of 0, 1 and two copies, collating gives 0, 1, 0, 1; otherwise 0, 0, 1, 1.
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            pages.append(run);
    } else {
        for (int page : run)
            pages.append(QList<int>(copies, page));
    }
    return pages;
}

} // namespace ped
