#pragma once

#include <QFrame>

class QLineEdit;

namespace corvela {

// "FILTRO  DE LOTE": the operator types a condition and presses Enter; Escape or closing gives
// the whole batch back.
class BatchFilterPanel : public QFrame
{
    Q_OBJECT

public:
    explicit BatchFilterPanel(QWidget* parent = nullptr);

    // Shows the panel empty; a filter left from before is removed by whoever listens to `cleared`.
    void abre();
    void fecha();
    QLineEdit* field() const { return m_field; }

signals:
    void applied(const QString& text);
    void cleared();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field;
};

} // namespace corvela
