#pragma once

#include "core/reading/normalise/NormaliseSettings.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class QFormLayout;
class QPushButton;

namespace corvela {

class Notifier;
class Settings;
class ValueButton;

// What keeps the current image from being opened again when the tools' values change.
enum class RerunBlock
{
    None,
    Rerunning, // the last re-run has not finished
    Cutting,   // a margin cut is being applied
    NoImage,   // no image is open
};

// The tools panel of the reading module: how images are brought to the template. The values kept
// in the settings file are written back at each change; a burst of changes asks for one re-run of
// the current image once the operator stops for 300 ms.
class ToolsPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRerunDelayMs = 300;

    ToolsPanel(Settings& settings, Notifier& notifier, QWidget* parent = nullptr);

    reading::NormaliseSettings settings() const { return m_values; }
    // Asked when the re-run timer fires and when a cut is clicked; without it nothing blocks.
    void setBlockQuery(std::function<RerunBlock()> query) { m_blockQuery = std::move(query); }

signals:
    // The values changed and nothing blocks: open the current image again.
    void rerunRequested();

private:
    ValueButton* addValue(QFormLayout* form, const QString& label, const QString& name, int minimum,
                          int maximum, int step, const QString& unit, int value,
                          std::function<void(int)> store);
    // The switch's caption says ligado / desligado unless other captions are given.
    QPushButton* addSwitch(QFormLayout* form, const QString& label, const QString& name, bool on,
                           std::function<void(bool)> store, QString onText = {}, QString offText = {});
    void addThresholdRows(QFormLayout* form);
    void addCutRows(QFormLayout* form);
    void addToneRows(QFormLayout* form);
    void restartTimer() { m_timer.start(); }
    void fire();
    RerunBlock block() const { return m_blockQuery ? m_blockQuery() : RerunBlock::None; }
    void showBorder(const QString& caption);

    Settings& m_config;
    Notifier& m_notifier;
    reading::NormaliseSettings m_values;
    QTimer m_timer;
    std::function<RerunBlock()> m_blockQuery;
};

} // namespace corvela
