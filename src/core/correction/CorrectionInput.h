#pragma once

#include "core/memtable/MemTable.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace corvela::correction {

// One answer sheet of the project as the correction grades it.
struct SheetInput
{
    QChar letter;      // "A" for the first sheet, consecutive after it
    QString column;    // the sheet's answer column in the batch table
    int questions = 0; // question count
    QString key;       // base key, question 1 first; "+" annuls a question
    MemTable booklet;  // the sheet's booklet table; empty while booklets are off
};

// The roster fields a student row takes.
struct StudentInfo
{
    QString nome;
    QString numero;
    QString fr;
    QString gr;
    QString sl;
};

// One card of the batch.
struct CardInput
{
    QString na;
    QString ngi;
    QString cad;         // booklet map: character i is the booklet digit of sheet i
    QStringList answers; // one answer string per sheet, in sheet order
    QString essay;       // `redacao`
};

// Everything a correction run reads, loaded before it starts; the run touches no database.
struct CorrectionInput
{
    QString proj;
    QString projr;
    QString description;
    int points = 0; // the exam's total points (`pontos`)
    bool booklets = false;
    bool essay = false; // the essay switch of the main window
    QList<SheetInput> sheets;
    MemTable rules;                     // the rule sheet, in rule-sheet order
    QHash<QString, StudentInfo> roster; // by `na`
    std::vector<CardInput> cards;       // ordered by `na`, then by reading order
    QString folder; // the project folder the result files go to, with a trailing separator
};

} // namespace corvela::correction
