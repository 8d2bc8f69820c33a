/*
 * Builds one checkable button per kChecks entry, followed by a "força folha" switch. Each check
 * starts from its config flag. A click writes the matching CheckSwitches field through its member
 * pointer, saves the flag, shows a notice and emits checksChanged. The forced-letter switch is not
 * read from or saved to the settings, and it starts off every time. The booklet button is kept so
 * setBookletAvailable can enable it; it starts disabled.
 */
#include "gui/reading/tools/ChecksPanel.h"

#include "core/config/Settings.h"
#include "core/notify/Notifier.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace corvela {

namespace {

constexpr Notice::Span kNoticeSpan = Notice::ShortRead;

// name is the button's object name, key the config flag, caption the button text, and member the
// CheckSwitches field the button drives.
struct Check
{
    const char* name;
    const char* key;
    const char* caption;
    const char* subject; // what the messages say was switched
    bool reading::CheckSwitches::*member;
};

constexpr Check kChecks[] = {
    {"led_ck_cadastro", "ck_cadastro", "cadastro", "cadastro", &reading::CheckSwitches::roster},
    {"led_ck_marcas", "ck_marcas", "marcas", "marcas", &reading::CheckSwitches::marks},
    {"led_ck_repetidos", "ck_repetidos", "repetidos", "repetidos", &reading::CheckSwitches::repeated},
    {"led_ck_caderno", "ck_caderno", "caderno", "caderno", &reading::CheckSwitches::booklet},
    {"led_ck_tipo", "ck_tipo", "tipo", "tipo de folha", &reading::CheckSwitches::type},
};

} // namespace

ChecksPanel::ChecksPanel(Settings& settings, Notifier& notifier, QWidget* parent)
    : QWidget(parent), m_config(settings), m_notifier(notifier)
{
    auto* layout = new QVBoxLayout(this);
    const QString config = Settings::config();
    for (const Check& check : kChecks) {
        const QString key = QString::fromLatin1(check.key);
        // The pointer-to-member writes the stored flag straight into the matching field of
        // m_checks.
        m_checks.*check.member = settings.flag(config, key);
        auto* button = addSwitch(QString::fromLatin1(check.name), QString::fromLatin1(check.caption),
                                 m_checks.*check.member);
        const QString subject = QString::fromUtf8(check.subject);
        // key, subject and the member pointer are captured by value, so each button keeps its own
        // even after the loop moves on.
        connect(button, &QPushButton::clicked, this, [this, key, subject, member = check.member](bool on) {
            m_checks.*member = on;
            m_config.setFlag(Settings::config(), key, on);
            if (on)
                m_notifier.aviso({Notice::Done, QStringLiteral("ligou  checagem ") + subject, kNoticeSpan});
            else
                m_notifier.aviso(
                    {Notice::Error, QStringLiteral("desligou checagem ") + subject, kNoticeSpan});
            emit checksChanged();
        });
        // The booklet button is found by its member pointer. setBookletAvailable dereferences
        // m_booklet, so kChecks must keep an entry for booklet.
        if (check.member == &reading::CheckSwitches::booklet)
            m_booklet = button;
        layout->addWidget(button);
    }
    auto* letter = addSwitch(QStringLiteral("LedAddLetra"), QStringLiteral("força folha"), false);
    connect(letter, &QPushButton::clicked, this, [this](bool on) {
        m_forcedLetter = on;
        // The message names whatever letter setLetter last gave; it is empty when setLetter
        // received a null character.
        if (on)
            m_notifier.aviso({Notice::Done, QStringLiteral("Adiciona  letra ao _") + m_letter, kNoticeSpan});
        else
            m_notifier.aviso(
                {Notice::Progress, QStringLiteral("Desligu adição de letra ") + m_letter, kNoticeSpan});
        emit forcedLetterChanged(on);
    });
    layout->addWidget(letter);
    layout->addStretch();
    setBookletAvailable(false);
}

QPushButton* ChecksPanel::addSwitch(const QString& name, const QString& caption, bool on)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setChecked(on);
    return button;
}

void ChecksPanel::setBookletAvailable(bool available)
{
    m_booklet->setEnabled(available);
}

} // namespace corvela
