#pragma once

#include "core/reading/pipeline/SheetReader.h"

#include <QString>

namespace corvela::reading {

// The check indicators of the review panel: lit (true) for a failing check.
struct ReviewChecks
{
    bool image = false;
    bool qr = false;
    bool paper = false;
    bool type = false;
    bool roster = false;
    bool marks = false;
    bool repeated = false;
    bool booklet = false;
    QString corners; // why the corners made no sheet; empty when they did
};

// The checks of a sheet as it now stands. The faults found while opening the image come from the
// reader's reasons; the roster, marks, repeated and booklet checks follow the image row's letters,
// which the review changes (an accepted question, a number looked up).
ReviewChecks reviewChecks(const SheetReading& sheet, const CheckSwitches& checks);

struct ErrorText
{
    QString text; // the Lerro label
    bool led = false;
    int rows = 0; // the error rows the LED shows
};

// The error label: with an image error "imagem," then "Erro: "; otherwise each failing check puts
// its word in front of the words before it.
ErrorText verificaErro(const SheetReading& sheet, const CheckSwitches& checks);

} // namespace corvela::reading
