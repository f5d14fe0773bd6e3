/*
 * Checks the message box and the event pump under Qt. A driver finds the box from inside its modal
 * loop, records what it showed and clicks OK. The test then compares that record with the text
 * passed, the application's base name as title, a warning icon, one button and modality. The pump
 * test queues a call on this object and expects PumpMessages to run it. initTestCase installs both
 * services before any test.
 */
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "platform/message_box.h"
#include "platform/message_pump.h"
#include "platform/qt_services.h"
#include "tests/support/modal_driver.h"

// The program's message box as the user sees it, and the event pump.
class MessageBoxWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void showsAModalWarningWithOneOkButton();
    void pumpHandlesQueuedEvents();
};

void MessageBoxWindowTest::initTestCase()
{
    InstallMessageBoxWindow();
    InstallEventPump();
}

void MessageBoxWindowTest::showsAModalWarningWithOneOkButton()
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
    bool modal = false;
    // Set up before ShowMessageBox, because that call blocks in the box's modal loop until the
    // click below closes it.
    const ModalDriver<QMessageBox> user([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttonCount = int(box->buttons().size());
        modal = box->isModal();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });

    ShowMessageBox(u"无法连接到主服务器");

    QCOMPARE(text, QStringLiteral("无法连接到主服务器"));
    QCOMPARE(title, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(buttonCount, 1);
    QVERIFY(modal);
    QCOMPARE(user.answered(), 1);
}

void MessageBoxWindowTest::pumpHandlesQueuedEvents()
{
    bool handled = false;
    QMetaObject::invokeMethod(this, [&] { handled = true; }, Qt::QueuedConnection);
    PumpMessages();
    QVERIFY(handled);
}

QTEST_MAIN(MessageBoxWindowTest)
#include "message_box_window_test.moc"
