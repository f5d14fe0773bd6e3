#pragma once

#include <cstddef>
#include <string>

// Chromium's code for a load that was cancelled, by a new navigation or by a
// download taking over: it leaves the page as it was.
inline constexpr int kErrAborted = -3;

bool LoadErrorShowsPage(int errorCode);

// One plain Chinese line (UTF-8) on what went wrong, for the engine's network
// error codes; a general line for the rest.
std::string LoadErrorExplanation(int errorCode);

// How much of a failed URL the error page shows: the page must stay well
// within what the engine accepts from setHtml (2 MB once percent-encoded).
inline constexpr std::size_t kErrorPageUrlCharacters = 2000;

// The page that replaces a failed load: a Chinese heading and explanation,
// the engine's sentence with the URL and error text, and the buttons to load
// the page again and, when `backSteps` is above 0, to go that many entries
// back in the history, to the page before the failure. The URL and the error
// text are UTF-8 and shown as text, never as markup; a URL longer than
// kErrorPageUrlCharacters characters shows its start followed by "…".
std::string ComposeErrorPage(const std::string& failedUrl, const std::string& errorText,
                             int errorCode, int backSteps);
