#pragma once

#include <QCursor>
#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <QStringList>

#include "tests/support/gui_waits.h"

// What a program printed on its standard output; empty when it did not end.
inline QString ProgramOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Real mouse and keyboard input through the X server, as a user gives it:
// the window manager sees it and routes it as it would a user's.
inline bool RunXdotool(const QStringList& arguments)
{
    QProcess xdotool;
    // It reads the text to type in the locale's encoding, whatever the test's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    xdotool.setProcessEnvironment(environment);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished(30000) && xdotool.exitStatus() == QProcess::NormalExit &&
           xdotool.exitCode() == 0;
}

inline bool ClickAt(QPoint global)
{
    return RunXdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                       QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// xdotool's own wait never ends when the pointer is there already.
inline bool MoveMouse(const QPoint& global)
{
    return RunXdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                       QString::number(global.y())}) &&
           WaitFor([&] { return QCursor::pos() == global; });
}

inline bool ClickScreenCentre()
{
    return ClickAt(QGuiApplication::primaryScreen()->geometry().center());
}

// Keys in xdotool's names, such as "alt+F4" or "Escape".
inline bool PressKey(const QString& keys)
{
    return RunXdotool({QStringLiteral("key"), keys});
}

// Sent from another process while this one may sit in a modal loop.
inline void PressKeyLater(const QString& keys)
{
    QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

inline bool TypeText(const QString& text)
{
    return RunXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

// The window's size as the X server has it: a size asked for becomes real
// only once the window manager has applied it.
inline QSize ServerWindowSize(WId window)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("getwindowgeometry"), QString::number(window)});
    if (!xdotool.waitForFinished(10000))
        return {};
    const QString output = QString::fromLatin1(xdotool.readAllStandardOutput());
    const qsizetype start = output.indexOf(QStringLiteral("Geometry: "));
    if (start < 0)
        return {};
    const QStringList size =
        output.mid(start + 10).section(QLatin1Char('\n'), 0, 0).trimmed().split(QLatin1Char('x'));
    return size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize();
}

// A property of the window as the X server has it, in xprop's words; empty
// when xprop gave no answer.
inline QString ServerWindowProperty(WId window, const QString& property)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), property});
    return xprop.waitForFinished(10000) ? QString::fromLatin1(xprop.readAllStandardOutput()) : QString();
}

// Whether the window manager has iconified the window: its WM_STATE says so.
inline bool ServerWindowIconic(WId window)
{
    return ServerWindowProperty(window, QStringLiteral("WM_STATE")).contains(QStringLiteral("window state: Iconic"));
}
