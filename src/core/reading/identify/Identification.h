#pragma once

#include "core/reading/ErrorRow.h"

#include <QString>

namespace corvela::reading {

class RosterByNumber;
class BatchNumbers;

// Who a read sheet belongs to, from its number, the roster and the batch.
struct Identification
{
    QString number;
    bool found = false; // false: the roster flag is set
    QString name;       // the roster's, or "_NãoLocaliza"
    QString ngi;
    QString fr;
    QString gr;
    QString sl;

    bool labelChanged = false; // with no number at all the name label is left as it is
    QString nameLabel;
    bool labelAlert = false; // red when not found, dark blue when found

    bool repeated = false;
    QString sheetName;          // the name trimmed, in plain ASCII, as the sheet and its file are named
    ErrorRows errors;           // without the number rows when the roster knows the number
    bool errorsCleared = false; // the roster removed the last error row: the marks indicator clears

    // The image row's `numero`: sheet name + "_" + number.
    QString numero() const;
};

// Identifies a read sheet by its number: the number rows of `errors` go when the roster knows
// the number; `repeatedCheck` is the "repetidos" switch.
Identification localizaAluno(const QString& number, const ErrorRows& errors, const RosterByNumber& roster,
                             const BatchNumbers& batch, bool repeatedCheck);

// The status columns of an image row.
struct StatusLetters
{
    QString ok;  // "E" question errors, "k" clean, "-" every error row accepted
    QString okn; // "E" number marks doubtful, "k" clean
    QString okc; // "C" not in the roster, "k" found, "-" found by a lookup
    QString okr; // "R" already in the batch, "k" not
    QString oko; // "E" booklet doubtful, "k" clean
    QString numero;
};

// The flags mark reading leaves on a sheet.
struct MarkFlags
{
    bool questions = false;
    bool number = false;
    bool booklet = false;
};

// What the roster lookup writes into the image row by itself. A lookup made during review keeps
// it; the reading pipeline writes every letter afterwards with statusLetters.
void applyLookup(StatusLetters& row, const Identification& id);

// The image row's letters after a sheet is read.
StatusLetters statusLetters(const Identification& id, const MarkFlags& marks);

// The "verificadores" switches, all on by default.
struct CheckSwitches
{
    bool roster = true;   // ck_cadastro
    bool marks = true;    // ck_marcas
    bool repeated = true; // ck_repetidos
    bool booklet = true;  // ck_caderno
    bool type = true;     // ck_tipo
};

// Faults found while opening the image and reading its QR code.
struct ReadFaults
{
    bool image = false;
    bool qr = false;
    bool size = false;
    bool type = false;
};

// Whether the sheet is held for review rather than saved. A number error alone is not an error:
// a number the roster knows has lost its number rows, one it does not know is a roster error.
bool sheetHasError(const ReadFaults& faults, const CheckSwitches& checks, const StatusLetters& row);

} // namespace corvela::reading
