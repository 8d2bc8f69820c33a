#pragma once

#include <QTableWidget>

namespace corvela {

class Notifier;
namespace reading {
struct MarkResult;
}

// The answers of the sheet under review, ten to a row (`em_que`). The operator selects a question
// and types its answer; the grid writes it into the sheet's answers and moves on.
class QuestionGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit QuestionGrid(Notifier& notifier, QWidget* parent = nullptr);

    // The answers edited in place; null empties the grid.
    void setMarks(reading::MarkResult* marks);
    // Redraws one question's cell from the answers, after something else changed it.
    void refreshQuestion(int question);
    void selectQuestion(int question);
    int currentQuestion() const;
    int questionCount() const;

signals:
    void questionSelected(int question);
    void answerTyped(int question);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void fill();
    void setCellText(int question, const QString& text);

    Notifier& m_notifier;
    reading::MarkResult* m_marks = nullptr;
};

} // namespace corvela
