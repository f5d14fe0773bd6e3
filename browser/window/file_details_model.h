#pragma once

#include <QIdentityProxyModel>

// A file dialog's list with sizes and dates written in the launcher's own
// locale, Chinese: Qt's file model writes them in the system's locale, which
// on many office PCs is English or C.
class FileDetailsModel : public QIdentityProxyModel {
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
};
