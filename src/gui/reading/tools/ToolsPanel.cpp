/*
 * Lays out the reading's image-adjustment settings as ValueButton and switch rows of a form,
 * starting from NormaliseSettings read from the settings. Every edit updates m_values; some also
 * save a settings key, and most restart a single-shot timer. When the timer fires, fire() emits
 * rerunRequested only if block() reports nothing in the way. Rows differ: auto-rotation,
 * "desentorta", automatic white and its count, and manual rotation do not restart the timer, while
 * cuts, tone, black-and-white and manual rotation are not saved here.
 */
#include "gui/reading/tools/ToolsPanel.h"

#include "core/config/Settings.h"
#include "core/notify/Notifier.h"
#include "gui/reading/tools/ValueButton.h"

#include <QFormLayout>
#include <QPushButton>

#include <algorithm>

namespace corvela {

namespace {

const QString kPercent = QStringLiteral("%");

} // namespace

ToolsPanel::ToolsPanel(Settings& settings, Notifier& notifier, QWidget* parent)
    : QWidget(parent), m_config(settings), m_notifier(notifier),
      m_values(reading::NormaliseSettings::fromSettings(settings))
{
    // Single-shot, so each start leads to at most one call of fire, kRerunDelayMs after it.
    m_timer.setSingleShot(true);
    m_timer.setInterval(kRerunDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &ToolsPanel::fire);

    const QString config = Settings::config();
    auto* form = new QFormLayout(this);
    addValue(form, tr("largura máxima"), QStringLiteral("LmaxW"), 250, 2000, 50, QStringLiteral(" px"),
             m_values.maxWidth, [this, config](int v) {
                 m_values.maxWidth = v;
                 m_config.setNumber(config, QStringLiteral("maxW"), v);
                 restartTimer();
             });
    addSwitch(form, tr("reduz largura"), QStringLiteral("LedMaxW"), m_values.maxWidthOn,
              [this, config](bool on) {
                  m_values.maxWidthOn = on;
                  m_config.setFlag(config, QStringLiteral("LedMaxW"), on);
                  restartTimer();
              });
    addSwitch(form, tr("gira automático"), QStringLiteral("LedGiraAuto"), m_values.autoRotate,
              [this, config](bool on) {
                  m_values.autoRotate = on;
                  // The settings key "giraauto" differs from the button's object name, as several
                  // keys here do; the two are independent.
                  m_config.setFlag(config, QStringLiteral("giraauto"), on);
              });
    addValue(form, tr("intensidade página"), QStringLiteral("BintPag"), 10, 100, 5, kPercent,
             m_values.pageIntensity, [this, config](int v) {
                 m_values.pageIntensity = v;
                 m_config.setNumber(config, QStringLiteral("intpag"), v);
                 restartTimer();
             });
    addValue(form, tr("intensidade marca"), QStringLiteral("BintMarca"), 10, 95, 5, QString(),
             m_values.markIntensity, [this, config](int v) {
                 m_values.markIntensity = v;
                 m_config.setNumber(config, QStringLiteral("intmar"), v);
                 restartTimer();
             });
    // The corner margin is a value for the installer: it comes from the settings file only.
    addValue(form, tr("margem cantos"), QStringLiteral("BcortaMargem"), 1, 100, 1, QString(),
             m_values.cornerMargin, {})
        ->setEnabled(false);
    addValue(form, tr("borda"), QStringLiteral("Bborda"), 0, 10, 1, kPercent, m_values.border,
             [this, config](int v) {
                 m_values.border = v;
                 m_config.setNumber(config, QStringLiteral("szborda"), v);
                 // The caption carries the unit, for example a border of 3 gives "3%".
                 showBorder(QString::number(v) + kPercent);
                 restartTimer();
             });
    addThresholdRows(form);
    addSwitch(
        form, tr("desentorta"), QStringLiteral("LEDdesintorta"), m_values.celular,
        [this](bool on) {
            m_values.celular = on;
            // Saved in the general section rather than the config, and it does not restart the
            // timer.
            m_config.setFlag(Settings::general(), QStringLiteral("mododes"), on);
        },
        QStringLiteral("celular"), QStringLiteral("escaner"));
    addCutRows(form);
    addValue(form, tr("girar"), QStringLiteral("Bgira"), 0, 270, 90, QStringLiteral("°"),
             m_values.manualRotation, [this](int v) { m_values.manualRotation = v; })
        ->setStepper([](int value, int direction) { return (value + direction * 90 + 360) % 360; });
    addToneRows(form);
}

ValueButton* ToolsPanel::addValue(QFormLayout* form, const QString& label, const QString& name, int minimum,
                                  int maximum, int step, const QString& unit, int value,
                                  std::function<void(int)> store)
{
    // The starting value is set before store is connected.
    auto* button = new ValueButton(name, minimum, maximum, step, unit, this);
    button->setValue(value);
    if (store)
        connect(button, &ValueButton::valueEdited, this, std::move(store));
    form->addRow(label, button);
    return button;
}

QPushButton* ToolsPanel::addSwitch(QFormLayout* form, const QString& label, const QString& name, bool on,
                                   std::function<void(bool)> store, QString onText, QString offText)
{
    if (onText.isEmpty())
        onText = tr("ligado");
    if (offText.isEmpty())
        offText = tr("desligado");
    auto* button = new QPushButton(on ? onText : offText, this);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setChecked(on);
    // The caption follows toggled, which setChecked also emits, while store is connected to
    // clicked, which only a user click emits; setting the state from code does not store anything.
    connect(button, &QPushButton::toggled, button,
            [button, onText, offText](bool checked) { button->setText(checked ? onText : offText); });
    if (store)
        connect(button, &QPushButton::clicked, this, std::move(store));
    form->addRow(label, button);
    return button;
}

void ToolsPanel::addThresholdRows(QFormLayout* form)
{
    // -1 is the bottom of the range and stands for the automatic threshold.
    auto* threshold = addValue(form, tr("limiar P&B"), QStringLiteral("Bbw"), -1, 200, 10, QString(),
                               m_values.bwThreshold, [this](int v) {
                                   m_values.bwThreshold = v;
                                   m_config.setNumber(Settings::config(), QStringLiteral("bw"), v);
                                   restartTimer();
                               });
    // Above 200 the threshold stays at 200; below 0 it becomes -1, the automatic threshold.
    threshold->setStepper([](int value, int direction) {
        // Worked steps: 0 stepped down gives -10, which becomes -1; -1 stepped up gives 9; 195
        // stepped up gives 205, which is held at 200.
        const int next = value + direction * 10;
        return next < 0 ? -1 : std::min(next, 200);
    });
    // The threshold can be edited only while black and white is on, both at start and after each
    // switch click.
    threshold->setEnabled(m_values.blackWhite);
    addSwitch(form, tr("preto e branco"), QStringLiteral("BligaBW"), m_values.blackWhite,
              [this, threshold](bool on) {
                  m_values.blackWhite = on;
                  threshold->setEnabled(on);
                  restartTimer();
              });
    addSwitch(form, tr("branco automático"), QStringLiteral("BautoWhite"), m_values.autoWhite,
              [this](bool on) { m_values.autoWhite = on; });
    addValue(form, tr("vezes"), QStringLiteral("Lvez"), 1, 5, 1, QStringLiteral("x"), m_values.autoWhiteTimes,
             [this](int v) { m_values.autoWhiteTimes = v; });
}

void ToolsPanel::addCutRows(QFormLayout* form)
{
    addSwitch(form, tr("corta bordas"), QStringLiteral("Bcorta"), m_values.cut.on, [this](bool on) {
        m_values.cut.on = on;
        if (on)
            m_notifier.aviso(
                {Notice::Change, QStringLiteral("Corta bordas ligado (use setas)"), Notice::Read});
        else
            m_notifier.aviso({Notice::Done, QStringLiteral("Corta bordas desligado"), Notice::ShortRead});
        restartTimer();
    });
    // Each entry ties a cut button to one MarginCut field; all four use 0 to 100 percent in steps
    // of 1.
    const struct
    {
        const char* name;
        QString label;
        int reading::MarginCut::*side;
    } sides[] = {
        {"BcortaE", tr("esquerda"), &reading::MarginCut::left},
        {"BcortaD", tr("direita"), &reading::MarginCut::right},
        {"BcortaS", tr("topo"), &reading::MarginCut::top},
        {"BcortaI", tr("base"), &reading::MarginCut::bottom},
    };
    for (const auto& side : sides) {
        auto* button = addValue(form, side.label, QString::fromLatin1(side.name), 0, 100, 1, kPercent,
                                m_values.cut.*side.side, [this, member = side.side](int v) {
                                    m_values.cut.*member = v;
                                    restartTimer();
                                });
        // One cut at a time: a click while another is applied is refused.
        button->setGuard([this] {
            // In every block state other than Cutting the click goes through.
            if (block() != RerunBlock::Cutting)
                return true;
            m_notifier.aviso({Notice::Busy, QStringLiteral("Calma, máquina está trabalhando...lenta né!"),
                              Notice::Moment});
            return false;
        });
    }
}

void ToolsPanel::addToneRows(QFormLayout* form)
{
    // tone supplies only the starting values; the handlers write through m_values.tone.
    reading::ToneSettings& tone = m_values.tone;
    addSwitch(form, tr("ajuste"), QStringLiteral("LedAjuste"), tone.on, [this](bool on) {
        m_values.tone.on = on;
        restartTimer();
    });
    const struct
    {
        const char* name;
        QString label;
        int minimum;
        int maximum;
        QString unit;
        int reading::ToneSettings::*member;
    } rows[] = {
        {"Bgamma", tr("gama"), -100, 100, kPercent, &reading::ToneSettings::gamma},
        {"Bcontraste", tr("contraste"), -100, 100, kPercent, &reading::ToneSettings::contrast},
        {"Bbrilho", tr("brilho"), -100, 100, kPercent, &reading::ToneSettings::brightness},
        {"Llow", tr("baixo"), 0, 127, QString(), &reading::ToneSettings::low},
        {"Lmid", tr("meio"), 0, 127, QString(), &reading::ToneSettings::mid},
        {"Lhigh", tr("alto"), 0, 255, QString(), &reading::ToneSettings::high},
        {"LrangeLow", tr("faixa baixa"), 0, 255, QString(), &reading::ToneSettings::rangeLow},
        {"LrangeHigh", tr("faixa alta"), 0, 255, QString(), &reading::ToneSettings::rangeHigh},
    };
    // Every tone row steps by 10 within its own range.
    for (const auto& row : rows)
        addValue(form, row.label, QString::fromLatin1(row.name), row.minimum, row.maximum, 10, row.unit,
                 tone.*row.member, [this, member = row.member](int v) {
                     m_values.tone.*member = v;
                     restartTimer();
                 });
}

void ToolsPanel::showBorder(const QString& caption)
{
    // A border of 0 is announced as "Sem borda" with a progress notice; any other value is
    // announced as a change.
    if (m_values.border == 0)
        m_notifier.aviso({Notice::Progress, QStringLiteral("Sem  borda ") + caption, Notice::Read});
    else
        m_notifier.aviso({Notice::Change, QStringLiteral("Alterou borda ") + caption, Notice::Read});
}

void ToolsPanel::fire()
{
    // Only RerunBlock::None emits rerunRequested. In every other state a notice is shown and the
    // rerun is dropped; nothing here restarts the timer to try again.
    switch (block()) {
    case RerunBlock::None:
        emit rerunRequested();
        return;
    case RerunBlock::Rerunning:
        m_notifier.aviso({Notice::Error, QStringLiteral("LedLanca  ..."), Notice::Read});
        return;
    case RerunBlock::Cutting:
        m_notifier.aviso({Notice::Error, QStringLiteral("ledespera"), Notice::Read});
        return;
    case RerunBlock::NoImage:
        m_notifier.aviso({Notice::Error, QStringLiteral("Ledima    ..."), Notice::Read});
        return;
    }
}

} // namespace corvela
