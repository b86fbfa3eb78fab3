// The PDF services of the web engine module: Qt's PDF module draws the pages of a printed page
// onto printers and previews, and qpdf rearranges them for a print into a PDF file.
#include "platform/pdfpages.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

namespace {

// A PDF document read from memory; the buffer stays open for as long as the document reads it.
class LoadedPdf {
public:
    explicit LoadedPdf(const QByteArray &pdf)
        : bytes_(pdf)
        , buffer_(&bytes_)
    {
        buffer_.open(QIODevice::ReadOnly);
        document_.load(&buffer_);
    }
    bool ready() const { return document_.status() == QPdfDocument::Status::Ready; }
    QPdfDocument &document() { return document_; }

private:
    QByteArray bytes_;
    QBuffer buffer_;
    QPdfDocument document_;
};

class ModulePdfPages final : public ped::PdfPages {
public:
    int pageCount(const QByteArray &pdf) override
    {
        LoadedPdf loaded(pdf);
        return loaded.ready() ? loaded.document().pageCount() : -1;
    }

    bool paint(const QByteArray &pdf, const QList<int> &pages, QPrinter &printer, QString *error) override
    {
        LoadedPdf loaded(pdf);
        if (!loaded.ready()) {
            *error = QStringLiteral("the PDF document cannot be read");
            return false;
        }
        QPainter painter;
        if (!painter.begin(&printer)) {
            *error = QStringLiteral("the printer cannot be started");
            return false;
        }
        // The painter's origin is the printable area's corner; the PDF page covers the paper.
        const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
        const QRect printable = printer.pageRect(QPrinter::DevicePixel).toRect();
        const QRect sheet = paper.translated(-printable.topLeft());
        bool first = true;
        for (int index : pages) {
            if (index < 0 || index >= loaded.document().pageCount())
                continue;
            if (!first && !printer.newPage()) {
                *error = QStringLiteral("the printer refused a new page");
                return false;
            }
            first = false;
            const QImage rendered = loaded.document().render(index, sheet.size());
            if (rendered.isNull()) {
                *error = QStringLiteral("page %1 cannot be drawn").arg(index + 1);
                return false;
            }
            // On white paper: a page without a background of its own would otherwise carry a
            // transparency mask into every printed picture.
            QImage onPaper(rendered.size(), QImage::Format_RGB32);
            onPaper.fill(Qt::white);
            QPainter(&onPaper).drawImage(0, 0, rendered);
            painter.drawImage(sheet, onPaper);
        }
        return painter.end();
    }

    QByteArray select(const QByteArray &pdf, const QList<int> &pages, QString *error) override
    {
        try {
            QPDF document;
            document.setSuppressWarnings(true);
            document.processMemoryFile("page", pdf.constData(), std::size_t(pdf.size()));
            QPDFPageDocumentHelper tree(document);
            const std::vector<QPDFPageObjectHelper> all = tree.getAllPages();
            for (const QPDFPageObjectHelper &page : all)
                tree.removePage(page);
            // A page added again is added as a copy that shares its contents and fonts.
            for (int index : pages)
                if (index >= 0 && std::size_t(index) < all.size())
                    tree.addPage(all[std::size_t(index)], false);
            QPDFWriter writer(document);
            writer.setOutputMemory();
            writer.write();
            const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
            return QByteArray(reinterpret_cast<const char *>(written->getBuffer()), qsizetype(written->getSize()));
        } catch (const std::exception &e) {
            *error = QString::fromLocal8Bit(e.what());
            return {};
        }
    }
};

} // namespace

extern "C" Q_DECL_EXPORT ped::PdfPages *pedPdfPages()
{
    static ModulePdfPages pages;
    return &pages;
}
