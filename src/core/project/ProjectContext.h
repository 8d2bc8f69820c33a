#pragma once

#include <QString>

namespace corvela::project {

// The project open on the project screen.
struct ProjectContext
{
    QString proj;
    QString projr;
    QString description;
    QString year;
    QString rosterTable;   // "cad_" + roster name
    QString sectorisation; // "básica", "manual" or "automática"
    bool essay = false;
    bool booklets = false;
    int sheets = 0;
    int points = 0; // reading and correction wait until it is not 0
    QString folder; // client folder + projr, with a trailing separator
    // The last correction is newer than the last publication, so there is something to publish.
    bool correctedSincePublication = false;
};

} // namespace corvela::project
