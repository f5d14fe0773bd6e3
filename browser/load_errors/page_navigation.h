#pragma once

class QWebEnginePage;

// Reloads what the page shows. The error page stands in for its failed
// address, so reloading it asks the site for that address again.
void ReloadPage(QWebEnginePage& page, bool bypassCache);

// Goes back to the page before the one shown, past the entries a failed load
// left under the same address; nothing when there is none.
void GoBack(QWebEnginePage& page);

// How many entries the error page about to replace a failed load must go back
// to reach the page before the failure; 0 when there is none.
int ErrorPageBackSteps(QWebEnginePage& page);
