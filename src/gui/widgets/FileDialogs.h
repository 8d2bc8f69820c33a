#pragma once

#include <QString>

class QWidget;

namespace corvela {

// Where file dialogs open when a screen has no folder of its own to offer: the client's folder
// once a client is verified, the root folder before. Never the program's own folder.
void setDialogFolder(const QString& folder);
QString dialogFolder();
// `folder` when it is one, dialogFolder() otherwise.
QString dialogFolderOr(const QString& folder);

// The open and save dialogs in the dialog folder; `name` is the file name a save offers.
QString openFileName(QWidget* parent, const QString& caption, const QString& filter);
QString saveFileName(QWidget* parent, const QString& caption, const QString& name, const QString& filter);

} // namespace corvela
