/*
 * Builds a column of check boxes, one per boolean field of the correction options, followed by a
 * combo box for the ranking choice. The options are loaded from the settings once, in the
 * constructor. Each toggle or combo change then writes its field into m_options and saves the
 * whole options object back to the settings. addSwitch binds a check box to its field through a
 * pointer to member, so one function serves all six switches. The boxes go into the layout in
 * creation order and are also kept in m_switches in that order.
 */
#include "gui/correction/CorrectionSwitches.h"

#include "core/config/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>

namespace corvela {

CorrectionSwitches::CorrectionSwitches(Settings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_options(correction::CorrectionOptions::load(settings)),
      m_rank(new QComboBox(this))
{
    using Options = correction::CorrectionOptions;
    auto* column = new QVBoxLayout(this);
    // An empty off caption makes addSwitch reuse the on caption, so "separa" and "NormTRI" keep
    // the same text in both states.
    const QString sameCaption;
    for (QCheckBox* box :
         {addSwitch(QStringLiteral("SoArea"), &Options::areaOnly, QStringLiteral("Corrigir apenas Área"),
                    QStringLiteral("Corrigir tudo")),
          addSwitch(QStringLiteral("separa"), &Options::separateBySheet,
                    QStringLiteral("Separa matérias por folha."), sameCaption),
          addSwitch(QStringLiteral("tri"), &Options::triDiscrimination,
                    QStringLiteral("TRI ->  Média+Discriminação"), QStringLiteral("TRI ->  pontos")),
          addSwitch(QStringLiteral("NormTRI"), &Options::normaliseTri, QStringLiteral("Normaliza TRI /1000"),
                    sameCaption),
          addSwitch(QStringLiteral("GeralPtos"), &Options::gerByPoints,
                    QStringLiteral("GER média por pontos"), QStringLiteral("GER média das matérias")),
          addSwitch(QStringLiteral("ledmodo"), &Options::quartiles, QStringLiteral("25/25 discriminação"),
                    QStringLiteral("30/70 discriminação"))})
        column->addWidget(box);

    m_rank->setObjectName(QStringLiteral("rankCorrecao"));
    for (auto choice : {correction::RankChoice::Points, correction::RankChoice::GeneralAverage,
                        correction::RankChoice::ItemResponse})
        m_rank->addItem(correction::rankChoiceText(choice));
    // The saved choice is selected before the connect below, so this first selection triggers no
    // save.
    m_rank->setCurrentText(correction::rankChoiceText(m_options.rank));
    column->addWidget(m_rank);
    connect(m_rank, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // The shown text is mapped back to a RankChoice, and then the whole options object is
        // written.
        m_options.rank = correction::rankChoiceFrom(text);
        m_options.save(m_settings);
    });
}

QCheckBox* CorrectionSwitches::addSwitch(const QString& key, bool correction::CorrectionOptions::*option,
                                         const QString& on, const QString& off)
{
    auto* box = new QCheckBox(this);
    box->setObjectName(key);
    // Example: "separa" is given sameCaption, so offCaption becomes "Separa matérias por folha."
    // and the caption never changes when toggled.
    const QString offCaption = off.isEmpty() ? on : off;
    // The box takes its stored state before the toggled connection exists, so building the screen
    // saves nothing.
    box->setChecked(m_options.*option);
    box->setText(box->isChecked() ? on : offCaption);
    // The captions are captured by value. The box is a child of this widget, so the captured box
    // pointer lives as long as the connection.
    connect(box, &QCheckBox::toggled, this, [this, box, option, on, offCaption](bool checked) {
        box->setText(checked ? on : offCaption);
        // The pointer to member picks the one field this box controls; the save still writes every
        // option.
        m_options.*option = checked;
        m_options.save(m_settings);
    });
    m_switches.append(box);
    return box;
}

} // namespace corvela
