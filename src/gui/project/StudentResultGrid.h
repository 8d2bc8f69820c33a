#pragma once

#include "core/correction/StudentResults.h"

#include <QWidget>

class QLabel;
class QTableView;

namespace corvela {

class TableGridModel;

// The students of the open project's last correction, read only: name, number, grade and class,
// points, the value of each rule code and the rank. Clicking a title sorts by that column.
class StudentResultGrid : public QWidget
{
    Q_OBJECT

public:
    explicit StudentResultGrid(QWidget* parent = nullptr);

    void showResults(correction::StudentResults results);
    void clear();

    QTableView* view() const { return m_view; }
    TableGridModel* model() const { return m_model; }
    QLabel* title() const { return m_title; }

private:
    correction::StudentResults m_results;
    TableGridModel* m_model;
    QLabel* m_title;
    QTableView* m_view;
};

} // namespace corvela
