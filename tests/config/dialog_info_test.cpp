/*
 * Checks the site-code dialog three ways: its fixed look (title, icon sizes, button and label
 * texts, layout, fixed size), its tab order starting from OK, and, row by row, what a modal run
 * ends with after typing and closing in one of six ways. The row-driven test builds the dialog,
 * hands a ModalDriver an action and a readiness check, then calls exec(); the driver runs the
 * action once the window is exposed, from inside the modal loop. The outcome is judged three ways:
 * exec's result, the dialog's m_strCode, and what the edit box still shows.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "config/dialog_info.h"
#include "tests/support/modal_driver.h"

// The real site-code dialog, run modally and driven from the keyboard and
// the mouse as a user would.
class DialogInfoTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheTemplate();
    void okHasTheFocusAndTabGoesOkCancelEdit();
    void endsWithTheCodeAsTyped_data();
    void endsWithTheCodeAsTyped();

private:
    // Types as a keyboard would; characters beyond ASCII come as the text of
    // a key event, as an input method delivers them.
    static void Type(QWidget* widget, const QString& text);
};

// Sends one event pair per QChar, so a character outside the basic plane arrives as two separate
// events, one per surrogate unit.
void DialogInfoTest::Type(QWidget* widget, const QString& text)
{
    for (const QChar character : text) {
        // Below 0x80 the Latin-1 byte is the character itself, so keyClick can map it to a real
        // key.
        if (character.unicode() < 0x80) {
            QTest::keyClick(widget, character.toLatin1());
        } else {
            // Key_unknown with the character as the event text: the line edit inserts the text,
            // with no key code to map; the press is followed by its release.
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
        }
    }
}

void DialogInfoTest::showsTheTemplate()
{
    CDIalog_info dialog;
    dialog.show();
    // Geometry and focus are only meaningful once the window is on screen, so each check waits for
    // exposure first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("栖澜"));
    QVERIFY(!dialog.windowIcon().isNull());
    // Large and small, among the desktop's other sizes.
    QVERIFY(dialog.windowIcon().availableSizes().contains(QSize(32, 32)));
    QVERIFY(dialog.windowIcon().availableSizes().contains(QSize(16, 16)));
    QCOMPARE(dialog.OkButton()->text(), QStringLiteral("确定"));
    QCOMPARE(dialog.CancelButton()->text(), QStringLiteral("取消"));
    QVERIFY(dialog.OkButton()->isDefault());
    QCOMPARE(dialog.CodeEdit()->objectName(), QStringLiteral("IDC_EDIT_CODE"));
    QCOMPARE(dialog.CodeEdit()->text(), QString());
    QCOMPARE(dialog.CodeEdit()->maxLength(), 32767);  // Qt's own bound, far above any code
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.front()->text(), QStringLiteral("请输入序列号:"));
    // A label narrower than its size hint would clip the prompt.
    QVERIFY(labels.front()->width() >= labels.front()->sizeHint().width());

    // The template's layout: the edit box across the middle, where a user's
    // click lands, the buttons side by side at the lower right; fixed size.
    QVERIFY(dialog.CodeEdit()->geometry().contains(dialog.width() / 2, dialog.height() * 90 / 182));
    QVERIFY(dialog.OkButton()->geometry().right() < dialog.CancelButton()->geometry().left());
    QVERIFY(dialog.CancelButton()->geometry().bottom() < dialog.height());
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
}

void DialogInfoTest::okHasTheFocusAndTabGoesOkCancelEdit()
{
    CDIalog_info dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Only an active window has a focus widget, so focusWidget() would stay null without this.
    QApplication::setActiveWindow(&dialog);

    // QTRY_COMPARE polls because focus moves to OK only after the activation event is handled.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.OkButton()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.CancelButton()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.CodeEdit()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The third Tab wraps from the edit box back to OK, so the cycle holds exactly these three
    // widgets.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.OkButton()));
}

// Stored in the data rows as int, so the test columns need no metatype for the enum.
enum class Ending { EnterInEdit, ClickOk, Escape, ClickCancel, CloseBox, EnterOnCancel };

void DialogInfoTest::endsWithTheCodeAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("ending");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("code");

    // Leading and trailing blanks show that the accepted code is not trimmed.
    const QString blanks = QStringLiteral("  office-7 ");
    // Mixes Chinese with ASCII punctuation such as '&' and '=', typed through both paths of Type.
    const QString mixed = QStringLiteral("北京-07 a&b=c");
    QTest::newRow("enter in the edit box") << blanks << int(Ending::EnterInEdit)
                                           << int(QDialog::Accepted) << blanks;
    QTest::newRow("enter, Chinese and ASCII") << mixed << int(Ending::EnterInEdit)
                                              << int(QDialog::Accepted) << mixed;
    QTest::newRow("click OK") << blanks << int(Ending::ClickOk) << int(QDialog::Accepted) << blanks;
    // Accepting with an empty box is allowed and gives an empty code.
    QTest::newRow("OK with nothing typed") << QString() << int(Ending::ClickOk)
                                           << int(QDialog::Accepted) << QString();
    // Each rejecting row types the same text but expects an empty code; the last check of the test
    // still expects the text in the edit box.
    QTest::newRow("escape") << blanks << int(Ending::Escape) << int(QDialog::Rejected) << QString();
    QTest::newRow("click cancel") << blanks << int(Ending::ClickCancel) << int(QDialog::Rejected)
                                  << QString();
    QTest::newRow("close box") << blanks << int(Ending::CloseBox) << int(QDialog::Rejected)
                               << QString();
    // Return on a focused Cancel button presses Cancel, not the default OK button.
    QTest::newRow("enter on cancel") << blanks << int(Ending::EnterOnCancel)
                                     << int(QDialog::Rejected) << QString();
}

void DialogInfoTest::endsWithTheCodeAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(int, ending);
    QFETCH(int, result);
    QFETCH(QString, code);

    // The dialog is built before the driver so the action can capture it by reference.
    CDIalog_info dialog;
    // Acts on the dialog once it is on the screen, from inside its modal run.
    const ModalDriver<CDIalog_info> user([&](CDIalog_info*) {
        QLineEdit* edit = dialog.CodeEdit();
        // The click lands at the edit box's centre; setFocus then makes sure the keys reach it
        // even if the click did not move focus.
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->setFocus();
        Type(edit, typed);
        switch (Ending(ending)) {
        case Ending::EnterInEdit: QTest::keyClick(edit, Qt::Key_Return); break;
        case Ending::ClickOk: QTest::mouseClick(dialog.OkButton(), Qt::LeftButton); break;
        case Ending::Escape: QTest::keyClick(edit, Qt::Key_Escape); break;
        case Ending::ClickCancel: QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton); break;
        // close() takes the same path as the title bar's close box and rejects the dialog.
        case Ending::CloseBox: dialog.close(); break;
        case Ending::EnterOnCancel:
            dialog.CancelButton()->setFocus();
            QTest::keyClick(dialog.CancelButton(), Qt::Key_Return);
            break;
        }
    }, [](const CDIalog_info* shown) {
        // Readiness needs a native window that is exposed; before that, clicks and keys could be
        // lost.
        return shown->windowHandle() && shown->windowHandle()->isExposed();
    });
    // exec() blocks in its own event loop until the action ends the dialog.
    const int outcome = dialog.exec();

    // The driver must report exactly one answer, so the action ran during this exec() and was the
    // thing that ended it.
    QCOMPARE(user.answered(), 1);
    QCOMPARE(outcome, result);
    // m_strCode is a std::u16string that holds the text only on acceptance; on rejection it stays
    // empty.
    QCOMPARE(QString::fromStdU16String(dialog.m_strCode), code);
    // The edit box keeps what was typed either way, so any difference in the code comes from how
    // the dialog ended.
    QCOMPARE(dialog.CodeEdit()->text(), typed);
}

QTEST_MAIN(DialogInfoTest)
#include "dialog_info_test.moc"
