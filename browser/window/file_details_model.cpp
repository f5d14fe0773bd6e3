/*
 * Passes a file model through unchanged, except for the display text of its size and date columns,
 * which is rewritten in a default-constructed QLocale. Other roles, other columns and source
 * models that are not a QFileSystemModel fall through to the base proxy.
 */
#include "browser/window/file_details_model.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>

namespace {

// QFileSystemModel's columns.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

}

QVariant FileDetailsModel::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    const int column = index.column();
    if (role != Qt::DisplayRole || !files || (column != kSizeColumn && column != kDateColumn))
        return QIdentityProxyModel::data(index, role);

    // mapToSource turns the proxy index back into the source's, so the file info matches the row
    // shown.
    const QFileInfo info = files->fileInfo(mapToSource(index));
    // A default-constructed QLocale is the application's default locale, not necessarily the
    // system's.
    const QLocale locale;
    if (column == kDateColumn)
        return locale.toString(info.lastModified(), QLocale::ShortFormat);
    // Folders have no size, as in Qt's own list.
    return info.isDir() ? QString() : locale.formattedDataSize(info.size());
}
