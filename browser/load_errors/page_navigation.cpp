#include "browser/load_errors/page_navigation.h"

#include <string>
#include <vector>

#include <QWebEngineHistory>
#include <QWebEnginePage>

#include "browser/load_errors/history_steps.h"
#include "browser/load_errors/load_failure.h"

namespace {

bool ShowsErrorPage(const QWebEnginePage& page)
{
    return IsErrorPageDocument(page.requestedUrl()) && !IsErrorPageDocument(page.url());
}

// The address each entry shows. The history keeps an error page under its
// data URL; it stands for the failed load in the entry before it.
std::vector<std::string> Addresses(const QWebEngineHistory& history)
{
    std::vector<std::string> addresses;
    for (const QWebEngineHistoryItem& item : history.items()) {
        if (IsErrorPageDocument(item.url()) && !addresses.empty())
            addresses.push_back(addresses.back());
        else
            addresses.push_back(item.url().toString().toStdString());
    }
    return addresses;
}

}

void ReloadPage(QWebEnginePage& page, bool bypassCache)
{
    if (ShowsErrorPage(page))
        page.load(page.url());
    else
        page.triggerAction(bypassCache ? QWebEnginePage::ReloadAndBypassCache
                                       : QWebEnginePage::Reload);
}

void GoBack(QWebEnginePage& page)
{
    QWebEngineHistory* history = page.history();
    const int steps = StepsBackToAnotherAddress(Addresses(*history), history->currentItemIndex());
    if (steps > 0)
        history->goToItem(history->itemAt(history->currentItemIndex() - steps));
}

int ErrorPageBackSteps(QWebEnginePage& page)
{
    // The failed load is the current entry by now; the error page comes after
    // it as an entry of its own.
    const QWebEngineHistory* history = page.history();
    const int steps = StepsBackToAnotherAddress(Addresses(*history), history->currentItemIndex());
    return steps > 0 ? steps + 1 : 0;
}
