#pragma once

#include <QString>

namespace corvela::subjects {

// The edit panel as "Grava" hands it over.
struct SubjectForm
{
    enum class Kind
    {
        Subject,
        Sector
    };
    enum class Mode
    {
        New,  // "novo"
        Edit, // "edita"
    };

    Kind kind = Kind::Subject;
    Mode mode = Mode::New;
    int id = 0; // the row being edited
    QString ord;
    QString codM;
    // The three typed characters for a new sector, the stored code for an edited one.
    QString codS;
    QString nomeCurto;
    QString nome;
    int cor = 0;

    bool isNew() const { return mode == Mode::New; }
    bool isSector() const { return kind == Kind::Sector; }
};

// The code the checks look at, trimmed: the typed sector code of a new sector, else the subject code.
QString checkedCode(const SubjectForm& form);
// The first check the form fails, as the operator is told it, or an empty text: the code's length
// (new rows only), its characters, a clash with a result column (new rows only), then the short name.
QString formRefusal(const SubjectForm& form);

} // namespace corvela::subjects
