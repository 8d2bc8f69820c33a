#pragma once

#include "core/correction/CorrectionInput.h"
#include "core/correction/StudentRow.h"

#include <QHash>
#include <QString>

#include <vector>

namespace corvela::correction {

// Every question of every sheet in sheet order, named by sheet letter, "_" and number (A_12).
struct QuestionList
{
    struct Question
    {
        QString name;
        int sheet = 0;
        int number = 0; // from 1
        char key = ' ';
    };
    std::vector<Question> questions;
    QHash<QString, int> byName;

    int size() const { return int(questions.size()); }
    int find(const QString& name) const { return byName.value(name, -1); }
};
QuestionList listQuestions(const QList<SheetInput>& sheets);

// One line of the question statistics: the percentage of the students who marked each of A to E,
// and of those who marked anything else (R).
struct QuestionStatistic
{
    QString que;
    QString gab;
    int percent[6] = {}; // A, B, C, D, E, R

    // "[A,B,C,D,E,R]"
    QString est() const;
};

// What every student marked at every position of every sheet's key (trailing blanks trimmed), read
// once, so the statistics of each case only count.
class AnswerChoices
{
public:
    AnswerChoices(const std::vector<StudentRow>& students, const QList<SheetInput>& sheets);

    // The statistics over the given students, one line per key position.
    std::vector<QuestionStatistic> statistics(const std::vector<int>& selected) const;

private:
    std::vector<QuestionStatistic> m_lines; // names and key letters
    std::vector<quint8> m_choice;           // per student, per position: 0..4 for A..E, 5 otherwise
};

} // namespace corvela::correction
