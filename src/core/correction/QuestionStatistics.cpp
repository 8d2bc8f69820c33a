/*
 * Lists the questions of every sheet and tallies the answer choices per question. listQuestions
 * names each question as letter_number and indexes it by name. AnswerChoices encodes each
 * student's answer at every keyed position once, and statistics turns any subset into percentages
 * for A to E plus one bucket for everything else. statistics expects indexes into the same
 * students vector that the constructor received.
 */
#include "core/correction/QuestionStatistics.h"

#include "core/correction/ExactRound.h"

namespace corvela::correction {

QuestionList listQuestions(const QList<SheetInput>& sheets)
{
    QuestionList list;
    for (int s = 0; s < sheets.size(); ++s) {
        const SheetInput& sheet = sheets.at(s);
        const QByteArray key = sheet.key.toLatin1();
        for (int i = 1; i <= sheet.questions; ++i) {
            QuestionList::Question q;
            q.name = QString(sheet.letter) + u'_' + QString::number(i);
            q.sheet = s;
            q.number = i;
            // Questions beyond the key's length get a blank key.
            q.key = i <= key.size() ? key.at(i - 1) : ' ';
            // list.size() is read before the push, so it is the index the new question takes.
            list.byName.insert(q.name, list.size());
            list.questions.push_back(std::move(q));
        }
    }
    return list;
}

QString QuestionStatistic::est() const
{
    QString text = QStringLiteral("[");
    // Writes the six percentages joined by commas, such as "[10,20,30,20,10,10]".
    for (int i = 0; i < 6; ++i) {
        if (i > 0)
            text += u',';
        text += QString::number(percent[i]);
    }
    return text + u']';
}

AnswerChoices::AnswerChoices(const std::vector<StudentRow>& students, const QList<SheetInput>& sheets)
{
    std::vector<std::pair<int, int>> positions; // sheet, position
    for (int s = 0; s < sheets.size(); ++s) {
        // Only trailing blanks go: a leading one would shift every question of the sheet.
        QString key = sheets.at(s).key;
        while (!key.isEmpty() && key.back().isSpace())
            key.chop(1);
        // Lines follow the trimmed key's length, not sheet.questions, so questions past the key
        // get no statistic line.
        for (int p = 0; p < key.size(); ++p) {
            QuestionStatistic line;
            line.que = QString(sheets.at(s).letter) + u'_' + QString::number(p + 1);
            line.gab = key.at(p);
            m_lines.push_back(std::move(line));
            positions.emplace_back(s, p);
        }
    }
    const size_t width = positions.size();
    // One byte per student per keyed position, stored row by row, so a student's row starts at
    // index × width.
    m_choice.resize(students.size() * width);
    for (size_t i = 0; i < students.size(); ++i) {
        quint8* row = m_choice.data() + i * width;
        for (size_t at = 0; at < width; ++at) {
            const QByteArray& answers = students[i].answers[positions[at].first];
            const int p = positions[at].second;
            const char c = p < answers.size() ? answers.at(p) : '.';
            // 'A' to 'E' map to 0 to 4. Anything else goes to bucket 5, including lowercase
            // letters and the '.' used for a missing answer.
            row[at] = c >= 'A' && c <= 'E' ? quint8(c - 'A') : quint8(5);
        }
    }
}

std::vector<QuestionStatistic> AnswerChoices::statistics(const std::vector<int>& selected) const
{
    const size_t width = m_lines.size();
    std::vector<qint64> counts(width * 6, 0);
    for (int student : selected) {
        const quint8* row = m_choice.data() + size_t(student) * width;
        for (size_t at = 0; at < width; ++at)
            ++counts[at * 6 + row[at]];
    }
    // An empty selection divides by 1, so every percentage is 0.
    const qint64 n = selected.empty() ? 1 : qint64(selected.size());
    std::vector<QuestionStatistic> lines = m_lines;
    for (size_t at = 0; at < width; ++at)
        for (int c = 0; c < 6; ++c)
            lines[at].percent[c] = int(nearestFraction(counts[at * 6 + c] * 100, n));
    return lines;
}

} // namespace corvela::correction
