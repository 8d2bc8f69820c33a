#pragma once

#include "core/reading/identify/Identification.h"

#include <QWidget>

class QPushButton;

namespace corvela {

class Notifier;
class Settings;

// The "verificadores" panel: which faults hold a sheet, kept in the settings file, and whether the
// sheet letter is added to the type read.
class ChecksPanel : public QWidget
{
    Q_OBJECT

public:
    ChecksPanel(Settings& settings, Notifier& notifier, QWidget* parent = nullptr);

    reading::CheckSwitches checks() const { return m_checks; }
    bool forcedLetter() const { return m_forcedLetter; }
    // Booklet marks can be checked only when the template has a booklet ("T") region.
    void setBookletAvailable(bool available);
    // The sheet letter the forced-letter messages name.
    void setLetter(QChar letter) { m_letter = letter.isNull() ? QString() : QString(letter); }

signals:
    void checksChanged();
    void forcedLetterChanged(bool on);

private:
    QPushButton* addSwitch(const QString& name, const QString& caption, bool on);

    Settings& m_config;
    Notifier& m_notifier;
    reading::CheckSwitches m_checks;
    bool m_forcedLetter = false;
    QString m_letter;
    QPushButton* m_booklet = nullptr;
};

} // namespace corvela
