#pragma once

class QCoreApplication;

namespace corvela {

// Qt's own texts (file dialogs, standard buttons, edit menus) in Brazilian Portuguese, from the
// translations Qt installs. False when they are not there: those texts then stay in English.
bool loadQtTranslations(QCoreApplication& app);

} // namespace corvela
