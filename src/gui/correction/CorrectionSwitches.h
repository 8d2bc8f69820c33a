#pragma once

#include "core/correction/CorrectionOptions.h"

#include <QWidget>

class QCheckBox;
class QComboBox;

namespace corvela {

class Settings;

// The six switches and the ranking choice of the correction screen. Each is written to the
// configuration file the moment it changes, so the next screen opens as this one was left.
class CorrectionSwitches : public QWidget
{
    Q_OBJECT

public:
    CorrectionSwitches(Settings& settings, QWidget* parent = nullptr);

    const correction::CorrectionOptions& options() const { return m_options; }
    // In the order of the screen: "SoArea", "separa", "tri", "NormTRI", "GeralPtos", "ledmodo".
    QList<QCheckBox*> switches() const { return m_switches; }
    QComboBox* rankChoice() const { return m_rank; }

private:
    // A switch whose caption says what it does in its present state.
    QCheckBox* addSwitch(const QString& key, bool correction::CorrectionOptions::*option, const QString& on,
                         const QString& off);

    Settings& m_settings;
    correction::CorrectionOptions m_options;
    QList<QCheckBox*> m_switches;
    QComboBox* m_rank;
};

} // namespace corvela
