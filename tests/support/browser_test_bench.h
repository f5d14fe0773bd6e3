#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEngineProfile>

#include "browser/downloads/download_manager.h"
#include "browser/main_window/vantordlg.h"
#include "browser/page/browser_page.h"
#include "browser/page/cefbrowsereventhandler.h"
#include "browser/site_requests/permission_answers.h"
#include "launch/launch_state.h"
#include "tests/support/gui_waits.h"
#include "tests/support/http_test_server.h"
#include "tests/support/message_recorder.h"
#include "tests/support/no_proxy.h"
#include "tests/support/page_script.h"
#include "tests/support/test_browser_engine.h"

// What every browser GUI test stands on: the engine, a site on this machine,
// the launcher's main window opened on an address of it, its browsers, and
// the messages the launcher showed. Register the site's routes on Server()
// before Start().
class BrowserTestBench {
public:
    BrowserTestBench() = default;
    BrowserTestBench(const BrowserTestBench&) = delete;
    BrowserTestBench& operator=(const BrowserTestBench&) = delete;

    // Starts the site and the engine; the environment the engine reads
    // (its command line, HOME) must be set before the engine starts.
    bool Start()
    {
        StartSite();
        return StartEngine();
    }
    void StartSite() { m_server.start(); }
    bool StartEngine()
    {
        ClearProxyEnvironment();
        return m_engine.Initialize();
    }

    QWebEngineProfile* Profile() const { return m_engine.Profile(); }
    httplib::Server& Server() { return m_server.server(); }
    const HttpTestServer& Site() const { return m_server; }
    QUrl Url(const QString& path) const
    {
        return QUrl(QString::fromStdString(m_server.baseUrl()) + path);
    }

    // A main window, not shown, with no start URL yet: a session of its own,
    // with its own downloads and permission answers.
    CVantorDlg& MakeMainWindow()
    {
        m_window.reset();
        m_downloads = std::make_unique<DownloadManager>();
        m_permissions = std::make_unique<PermissionAnswers>();
        m_window = std::make_unique<CVantorDlg>(m_engine.Profile(), *m_downloads, *m_permissions);
        return *m_window;
    }

    // A main window shown on the start URL the launch state holds (a blank
    // page when it holds none), without waiting for it.
    CVantorDlg& ShowMainWindow()
    {
        CVantorDlg& window = MakeMainWindow();
        window.OpenStartUrl();
        window.show();
        return window;
    }

    // A main window on `url`, maximised, once the page there has loaded (and
    // the caption says `title`, when one is given); false when it did not come.
    // The load must have ended: Qt 6.4 reports no start for a navigation that
    // begins while another load runs, and the running load's success then
    // overwrites the new one's failure.
    bool OpenMainWindow(const QUrl& url, const QString& title = QString())
    {
        LaunchState.StartUrl = url.toString().toStdU16String();
        CVantorDlg& window = ShowMainWindow();
        return WaitUntilMaximised(window) && WaitFor([&] {
                   BrowserPage* page = MainBrowser();
                   return page && page->url() == url && !page->isLoading() &&
                          (title.isNull() || window.windowTitle() == title) &&
                          DocumentComplete(page);
               });
    }
    bool OpenMainWindow(const QString& path, const QString& title = QString())
    {
        return OpenMainWindow(Url(path), title);
    }

    void CloseMainWindow() { m_window.reset(); }

    CVantorDlg* Window() const { return m_window.get(); }

    // The main window's own page; null until the window has made it.
    BrowserPage* MainBrowser() const
    {
        if (!m_window)
            return nullptr;
        const auto& browsers = m_window->BrowserClient().Browsers();
        return browsers.empty() ? nullptr : browsers.front();
    }

    // Opens a pop-up from the main page's script and waits until it shows its
    // title, maximised; null when none came.
    BrowserPage* OpenPopupByScript(const QString& path, const QString& title)
    {
        const auto& browsers = m_window->BrowserClient().Browsers();
        const size_t before = browsers.size();
        MainBrowser()->runJavaScript(QStringLiteral("window.open('%1')").arg(path));
        if (!WaitFor([&] { return browsers.size() == before + 1; }))
            return nullptr;
        BrowserPage* popup = browsers.back();
        if (!WaitFor([&] { return popup->title() == title; }) ||
            !WaitUntilMaximised(*popup->HostWindow()))
            return nullptr;
        return popup;
    }

    // The pop-up whose page has that title once one has; null when none came.
    BrowserPage* PopupTitled(const QString& title) const
    {
        BrowserPage* found = nullptr;
        WaitFor([&] {
            const auto& browsers = m_window->BrowserClient().Browsers();
            for (size_t i = 1; i < browsers.size(); ++i) {
                if (browsers[i]->title() == title)
                    found = browsers[i];
            }
            return found != nullptr;
        });
        return found;
    }

    // The texts of the message boxes the launcher showed since the last
    // ForgetMessages.
    QStringList Messages() const
    {
        QStringList texts;
        for (const std::u16string& text : m_messages.texts())
            texts << QString::fromStdU16String(text);
        return texts;
    }
    void ForgetMessages() { m_messages.clear(); }
    void RecordMessages() { m_messages.record(); }
    void OnMessage(std::function<void()> note) { m_messages.onMessage(std::move(note)); }

private:
    TestBrowserEngine m_engine;
    HttpTestServer m_server;
    MessageRecorder m_messages;
    std::unique_ptr<DownloadManager> m_downloads;
    std::unique_ptr<PermissionAnswers> m_permissions;
    std::unique_ptr<CVantorDlg> m_window;
};
