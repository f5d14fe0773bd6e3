#pragma once

#include <QString>

// The folder the user last picked a file to upload from, kept across starts
// in "vantor/upload-folder" under the user's configuration folder, beside the
// zoom levels.

// Empty when none is kept.
QString StoredUploadFolder();
// False when the file could not be written; the old file then stays whole.
bool StoreUploadFolder(const QString& folder);
