#pragma once

#include "core/roster/RosterQuery.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace corvela {

// The filter combos of the roster: one per field of roster::comboFields(), each labelled with the
// field's name and a colon, the "combos" button that asks for their values, "cls" that empties them
// and the caption of the conditions last applied.
class RosterComboPanel : public QWidget
{
    Q_OBJECT

public:
    explicit RosterComboPanel(QWidget* parent);

    void setValues(const QString& field, const QStringList& values);
    // What each combo shows, field by field.
    QList<roster::FieldValue> choices() const;
    void setCaption(const QString& caption);

    QComboBox* combo(const QString& field) const;
    QPushButton* loadButton() const { return m_load; }
    QPushButton* clearButton() const { return m_clear; }
    QLabel* caption() const { return m_caption; }

signals:
    void loadRequested();
    void choiceMade();

private:
    QList<QComboBox*> m_combos;
    QStringList m_fields;
    QPushButton* m_load;
    QPushButton* m_clear;
    QLabel* m_caption;
};

} // namespace corvela
