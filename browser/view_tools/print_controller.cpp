/*
 * Runs one modal print preview at a time for a view, whether Print or the page's printRequested
 * asks for it. m_bBusy marks this controller from the request until the preview closes.
 * s_bPrinting marks the whole process while any preview runs. The preview's paintRequested goes to
 * PrintPages, which hands the printer to the engine and waits in a local event loop until the
 * engine reports the end.
 */
#include "browser/view_tools/print_controller.h"

#include <QEventLoop>
#include <QPageSize>
#include <QPaintEngine>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// The engine hands the printer pictures of the pages: enough for text to
// stay sharp on paper without pages of hundreds of megabytes.
constexpr int kPrinterResolution = 300;

bool IsPreview(QPrinter* printer)
{
    // A printer whose paint engine records a picture is taken to be the preview's, not a real
    // output.
    return printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Picture;
}

bool PrintsToPdfFile(QPrinter* printer)
{
    // A PDF output with no file name does not count as a file to write.
    return printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty();
}

}

bool PrintController::s_bPrinting = false;

PrintController::PrintController(QWebEngineView* view) : QObject(view), m_view(view)
{
    connect(view->page(), &QWebEnginePage::printRequested, this,
            &PrintController::OnPrintRequested);
}

PrintController* PrintController::Of(const QWebEngineView* view)
{
    return view ? view->findChild<PrintController*>(QString(), Qt::FindDirectChildrenOnly)
                : nullptr;
}

void PrintController::Print()
{
    if (m_bBusy)
        return;
    m_bBusy = true;
    RunPreview();
}

bool PrintController::IsPrinting() const
{
    return m_bBusy;
}

void PrintController::OnPrintRequested()
{
    if (m_bBusy)
        return;
    m_bBusy = true;
    // Later: the preview must not run inside the engine's own call.
    QMetaObject::invokeMethod(this, &PrintController::RunPreview, Qt::QueuedConnection);
}

void PrintController::RunPreview()
{
    const QPointer<PrintController> self(this);
    // While another controller's preview runs, none opens here. The busy flag is still cleared and
    // printingEnded still emitted, so this request ends at once.
    if (!s_bPrinting) {
        s_bPrinting = true;
        m_view->settings()->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(kPrinterResolution);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setDocName(m_view->title());
        // The main window may end while the preview is open, and take the
        // preview with it.
        QPointer<QPrintPreviewDialog> preview = new QPrintPreviewDialog(&printer, m_view->window());
        preview->setAttribute(Qt::WA_DeleteOnClose);
        connect(preview, &QPrintPreviewDialog::paintRequested, this, &PrintController::PrintPages);
        // exec runs a nested event loop, and the view and this controller may be deleted
        // meanwhile. The QPointer self is checked afterwards, before any member is touched.
        preview->exec();
        s_bPrinting = false;
    }
    if (!self)
        return;
    m_bBusy = false;
    emit printingEnded();
}

void PrintController::PrintPages(QPrinter* printer)
{
    QEventLoop loop;
    // Quitting when the view is destroyed keeps the loop from waiting for a finish signal that
    // will never come.
    connect(m_view, &QObject::destroyed, &loop, &QEventLoop::quit);
    // A PDF file chosen outside the preview gets the engine's own PDF, with its text. The preview
    // and real printers get the rendered pages.
    if (PrintsToPdfFile(printer) && !IsPreview(printer)) {
        connect(m_view->page(), &QWebEnginePage::pdfPrintingFinished, &loop, &QEventLoop::quit);
        m_view->page()->printToPdf(printer->outputFileName(), printer->pageLayout(),
                                   printer->pageRanges());
    } else {
        connect(m_view, &QWebEngineView::printFinished, &loop, &QEventLoop::quit);
        m_view->print(printer);
    }
    loop.exec();
}
