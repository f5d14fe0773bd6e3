/*
 * Helpers for tests that drive Qt's standard dialogs. They find accept and reject buttons by role,
 * the print preview's print button by its label, fill in the print dialog for PDF output, and wait
 * for a context menu. Labels are looked up through QCoreApplication::translate with Qt's class
 * names as context, so matches follow the loaded translation.
 */
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include "tests/support/gui_waits.h"

// What a program printed on its standard output; empty when it did not end.
inline QString ProgramOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits 30 s at most. A program still running then gives an empty string, as does one that
    // printed nothing.
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QAbstractButton* AcceptButton(const QWidget* dialog)
{
    // Searches all descendant button boxes and returns the first accept-role button found; null
    // when none has one.
    for (const QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                return button;
        }
    }
    return nullptr;
}

inline QAbstractButton* RejectButton(const QWidget* dialog)
{
    for (const QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == QDialogButtonBox::RejectRole)
                return button;
        }
    }
    return nullptr;
}

// The print preview's own print button.
inline QToolButton* PreviewPrintButton(const QPrintPreviewDialog* preview)
{
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QToolButton* button : preview->findChildren<QToolButton*>()) {
        if (button->defaultAction() && button->defaultAction()->text() == print)
            return button;
    }
    return nullptr;
}

// Chooses "Print to File (PDF)" and the file as a user does, then prints or
// cancels.
inline void AnswerPrintDialog(QPrintDialog* dialog, const QString& file, bool print)
{
    const QString toFile = QCoreApplication::translate("QPrintDialog", "Print to File (PDF)");
    // Looks up the dialog's child widgets by the object names printers and filename. Each QVERIFY
    // returns from this function early when its widget or entry is absent.
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    QVERIFY(printers);
    const int index = printers->findText(toFile);
    QVERIFY2(index >= 0, qPrintable(toFile));
    printers->setCurrentIndex(index);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    QVERIFY(name);
    name->setText(file);
    // print picks the accept button, otherwise the reject button. The click is a mouse event sent
    // to that widget.
    QAbstractButton* button = print ? AcceptButton(dialog) : RejectButton(dialog);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The context menu once it shows; null when none came.
inline QMenu* WaitForMenu()
{
    QMenu* menu = nullptr;
    // WaitFor's result is ignored, so menu stays null when no visible QMenu showed in time.
    WaitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* candidate = qobject_cast<QMenu*>(widget);
            if (candidate && candidate->isVisible()) {
                menu = candidate;
                return true;
            }
        }
        return false;
    });
    return menu;
}
