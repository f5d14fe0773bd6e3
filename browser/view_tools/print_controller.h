#pragma once

#include <QObject>

class QPrinter;
class QWebEngineView;

// Printing of one browser view, for window.print() and Ctrl+P: a print
// preview on A4 whose print button leads to the print dialog. Printing to a
// PDF file writes the engine's own PDF, with its text; a printer gets the
// rendered pages. One print runs at a time in the whole launcher.
//
// The engine returns from a page's print() at once, before the preview
// opens, so a page that prints and then closes itself (a receipt written
// into a pop-up) is kept open until its print has ended: IsPrinting() holds
// from the page's request until the preview has closed.
class PrintController : public QObject {
    Q_OBJECT

public:
    explicit PrintController(QWebEngineView* view);

    // The view's controller; null for a view without one.
    static PrintController* Of(const QWebEngineView* view);

    // Returns once the preview has closed; a request while another print
    // runs is ignored.
    void Print();
    bool IsPrinting() const;

signals:
    void printingEnded();

private:
    void OnPrintRequested();
    void RunPreview();
    void PrintPages(QPrinter* printer);

    QWebEngineView* m_view;
    bool m_bBusy = false;
    static bool s_bPrinting;
};
