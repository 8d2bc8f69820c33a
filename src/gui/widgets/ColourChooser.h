#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QToolButton;

namespace corvela {

// The one-click palette shared by the subject and rule screens, with a "cor" button for any other
// colour. Speaks in the stored colour integers of the tables.
class ColourChooser : public QWidget
{
    Q_OBJECT

public:
    // Asks for any colour, starting from the given one; nothing when the operator cancels.
    using Picker = std::function<std::optional<QColor>(const QColor& initial)>;

    explicit ColourChooser(QWidget* parent = nullptr);

    // Where "cor" starts; choosing here does not emit.
    void setColour(int stored) { m_colour = stored; }
    int colour() const { return m_colour; }
    // Replaces the system colour dialog (tests answer without one).
    void setPicker(Picker picker) { m_picker = std::move(picker); }

    const QList<QToolButton*>& swatches() const { return m_swatches; }
    QPushButton* otherButton() const { return m_other; }

signals:
    void colourChosen(int stored);

private:
    void choose(int stored);
    void pickOther();

    QList<QToolButton*> m_swatches;
    QPushButton* m_other;
    Picker m_picker;
    int m_colour = 0;
};

} // namespace corvela
