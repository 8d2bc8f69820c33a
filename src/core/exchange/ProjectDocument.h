#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"
#include "core/project/ProjectForm.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

namespace corvela::exchange {

// One answer sheet: its key as stored (no trailing blanks) and, with booklets on, its booklet
// table in the layout of project::bookletLayout(), one row per question of the key.
struct SheetDocument
{
    QString key;
    MemTable booklet;
};

struct SectorDocument
{
    QString code; // the three typed characters; the catalogue stores code + "_"
    QString shortName;
    QString name;
};

struct SubjectDocument
{
    QString code;
    QString shortName;
    QString name;
    int colour = 0;
    QList<SectorDocument> sectors;
};

struct StudentDocument
{
    QString na;
    QString nome;
    QString numero;
    QString fr;
    QString gr;
    QString sl;
};

struct CardDocument
{
    QString na;
    QString ngi;                // empty: the card's stamp, as a read card gets
    QString cad;                // the booklet map, ten digits
    QMap<int, QString> answers; // by sheet number
    QString redacao;
};

// A project set-up document, read and checked as a whole before anything is written.
struct ProjectDocument
{
    project::ProjectForm form;
    bool booklets = false;
    QList<SheetDocument> sheets;
    QList<SubjectDocument> subjects;
    // As given, or the basic rule sheet of the keys when the document has none.
    MemTable rules;
    QList<StudentDocument> students;
    QList<CardDocument> cards;

    int questionCount(int sheet) const { return int(sheets.at(sheet - 1).key.size()); }
};

// The first fault names the field at fault: "sheets[1].key: caractere inválido ...".
Result<ProjectDocument> readProjectDocument(const QJsonObject& document, int currentYear);

} // namespace corvela::exchange
