#pragma once

#include <functional>
#include <type_traits>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

// Answers windows as they open, from inside their own modal loop: the
// answer gets each one once, as soon as it shows and `ready` holds for it.
// ModalDriver<> takes every modal window; ModalDriver<QPrintDialog> only a
// shown window of that type, modal or not.
template <typename Window = QWidget>
class ModalDriver : public QObject {
public:
    using Answer = std::function<void(Window*)>;
    using Ready = std::function<bool(const Window*)>;

    explicit ModalDriver(Answer answer, Ready ready = nullptr)
        : m_answer(std::move(answer)), m_ready(std::move(ready))
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalDriver::AnswerOpenWindow);
        m_timer.start(20);
    }

    int answered() const { return m_answered; }

private:
    Window* OpenWindow() const
    {
        if (auto* modal = qobject_cast<Window*>(QApplication::activeModalWidget()))
            return modal;
        if constexpr (!std::is_same_v<Window, QWidget>) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<Window*>(widget);
                if (window && window->isVisible())
                    return window;
            }
        }
        return nullptr;
    }

    void AnswerOpenWindow()
    {
        // A dialog the program keeps may open again.
        if (m_last && !m_last->isVisible())
            m_last = nullptr;
        Window* window = OpenWindow();
        if (!window || !window->isVisible() || window == m_last || (m_ready && !m_ready(window)))
            return;
        m_last = window;
        ++m_answered;
        m_answer(window);
    }

    Answer m_answer;
    Ready m_ready;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    int m_answered = 0;
};

// For answers typed on the real keyboard: the window manager has made the
// window the active one.
inline bool HasKeyboard(const QWidget* window)
{
    return window->isActiveWindow();
}

// The button of the dialog's button box in that role; null when it has none.
inline QAbstractButton* DialogButton(const QWidget* dialog, QDialogButtonBox::ButtonRole role)
{
    for (const QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == role)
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
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    QVERIFY(printers);
    const int index = printers->findText(toFile);
    QVERIFY2(index >= 0, qPrintable(toFile));
    printers->setCurrentIndex(index);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    QVERIFY(name);
    name->setText(file);
    QAbstractButton* button =
        DialogButton(dialog, print ? QDialogButtonBox::AcceptRole : QDialogButtonBox::RejectRole);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Saves as a user does: types `file` into the name box, or keeps the name
// the dialog proposes when `file` is empty; notes the file it proposed.
// selectFile() would leave the name box alone while that box has the focus,
// which depends on when the window manager activated the dialog.
inline ModalDriver<QFileDialog>::Answer SaveAs(QString file, QString* proposed = nullptr)
{
    return [file, proposed](QFileDialog* dialog) {
        if (proposed)
            *proposed = dialog->selectedFiles().value(0);
        if (!file.isEmpty())
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file);
        static_cast<QDialog*>(dialog)->accept();
    };
}
