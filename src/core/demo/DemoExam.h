#pragma once

#include "core/demo/SheetDegrade.h"

#include <QChar>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvela::demo {

struct DemoSector
{
    QString code; // three characters; the catalogue stores code + "_"
    QString shortName;
};

struct DemoSubject
{
    QString code;
    QString shortName;
    QString name;
    int colour = 0; // Windows colour number (BGR)
    QList<DemoSector> sectors;
};

// Booklet `number` of a sheet: where it puts each base question and the letter right there.
struct DemoBooklet
{
    int number = 2;       // 2..5; booklet 1 is the base version
    QList<int> positions; // per base question, its position in the booklet, from 1
    QString letters;      // per base question, its right letter in the booklet
};

struct DemoSheet
{
    QChar letter;
    QString formRef;     // the shipped form, by its reading template
    QString key;         // the base version's key
    QStringList sectors; // per question, the sector (code + "_") it is allotted to
    QList<DemoBooklet> booklets;

    int questions() const { return int(key.size()); }
    // The letter that is right at `position` (from 1) of booklet `booklet` (1 is the base version).
    QChar rightAt(int booklet, int position) const;
};

// What one student did with one sheet.
struct DemoAnswers
{
    QString marked;        // the letters marked, in the student's booklet order; "*" marked twice
    bool doubtful = false; // a question marked twice: the reader holds the sheet for review
    std::optional<Degradation> degradation; // a hard scan; none is an ordinary 300 dpi scan
    quint32 seed = 0;                       // draws the hand and the scanner
};

struct DemoStudent
{
    QString na;
    QString nome;
    QString fr;
    QString gr;
    QString sl;
    int booklet = 1; // the booklet of the sheets that have booklets
    QList<DemoAnswers> sheets;
};

// An exam made up for trying the system out: two sheets, the first with four booklets, three
// subjects with their sectors, and a roster of students who answered with known letters.
struct DemoExam
{
    QString name;
    QList<DemoSubject> subjects;
    QList<DemoSheet> sheets;
    QList<DemoStudent> students;

    // The project set-up document of the exam: project, sheets with keys and booklets, subjects
    // and the roster. Rules and cards are not in it: the rule sheet is built from the sectors the
    // questions are allotted to, and the cards come from reading the sheets.
    QJsonObject document() const;
    QString rosterName() const { return name.toLower(); }
};

// Everything drawn follows from the seed. About one sheet in fifteen carries a question marked
// twice and one in eight reaches the reader through a hard scan or a phone.
DemoExam makeDemoExam(const QString& name, int studentCount, quint32 seed);

} // namespace corvela::demo
