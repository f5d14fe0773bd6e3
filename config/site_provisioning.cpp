/*
 * Looks a site code up at a directory endpoint and, on a usable answer, writes the configuration
 * file for the host it returns. The answer is written to a fresh "key.json", read back, and the
 * file removed before the JSON is examined. If the removal fails, a good lookup still returns
 * false. A failed exchange shows its message; later failures return false without one.
 */
#include "config/site_provisioning.h"

#include "config/config_file.h"
#include "config/directory_answer.h"
#include "launch/build_config.h"
#include "platform/code_page.h"
#include "platform/exchange_message.h"
#include "platform/message_box.h"
#include "platform/working_file.h"

#include <algorithm>
#include <optional>

namespace {

constexpr char kAnswerFileName[] = "key.json";

}

bool LookUpSiteServer(std::u16string code, HttpExchange exchange)
{
    // Takes the request's default exchange time-out.
    return LookUpSiteServerAt(BuildConfig::kDirectoryUrl, code,
                              HttpExchangeRequest{}.exchangeTimeout, exchange);
}

bool LookUpSiteServerAt(const std::string& endpoint, const std::u16string& code,
                        std::chrono::milliseconds exchangeTimeout, HttpExchange exchange)
{
    HttpExchangeRequest request;
    // The code goes out as typed; the exchange encodes only what a request
    // line cannot carry.
    request.address = endpoint + ToNarrow(code);
    request.readAnswer = true;
    request.exchangeTimeout = exchangeTimeout;
    // The connect time-out never exceeds the exchange time-out: with a 2 s exchange, connecting
    // also gives up within 2 s.
    request.connectTimeout = std::min(request.connectTimeout, exchangeTimeout);

    const HttpExchangeResult result = exchange(request);
    if (result.outcome != HttpExchangeOutcome::Sent) {
        // ExchangeFailureMessage can give nothing; then no message box appears.
        if (const auto message = ExchangeFailureMessage(result.outcome, ToWide(endpoint) + code))
            ShowMessageBox(*message);
        return false;
    }

    // The answer passes through "key.json" on its way to the JSON reader; the
    // file never outlives the lookup.
    const bool stored =
        CreateFreshFile(kAnswerFileName, JoinAnswerLines(result.answer)) == FileWriteResult::Written;
    const std::optional<std::string> text =
        stored ? ReadRegularFile(kAnswerFileName, kSettingsFileBound) : std::nullopt;
    // The removal is tried whatever happened before it, even when storing or reading failed.
    const bool removed = RemoveFile(kAnswerFileName);
    if (!text)
        return false;

    const DirectoryAnswer answer = ReadDirectoryAnswer(*text);
    switch (answer.kind) {
    case DirectoryAnswer::Kind::NotJson:
        // A non-JSON answer writes no configuration, yet returns true when key.json was removed.
        return removed;
    case DirectoryAnswer::Kind::Unusable:
        return false;
    case DirectoryAnswer::Kind::Host:
        break;
    }
    // Only WriteFailed ends the lookup here; NotOpened still goes on to return the removal's
    // result.
    if (WriteConfigFile(ToWide(answer.host)) == WriteConfigResult::WriteFailed)
        return false;
    return removed;
}
