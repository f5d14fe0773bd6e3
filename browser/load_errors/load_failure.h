#pragma once

class QUrl;
class QWebEngineLoadingInfo;

// A load that failed in the network or the engine, which the error page
// replaces; an HTTP error status is the server's own page and stays.
bool IsLoadFailure(const QWebEngineLoadingInfo& info);

// The error page is the launcher's own HTML, which the engine loads from a
// data URL and shows under the failed address; nothing else the launcher
// shows comes from a data URL.
bool IsErrorPageDocument(const QUrl& documentUrl);
