/*
 * Moves the correction screen's switches between the options struct and the settings store, with
 * load and save using the same keys in the same sections. Five flags and the rank sit in the
 * configuration section, and only quartiles sits in the general one, so both methods must keep
 * that split. The rank is stored as its display text, which rankChoiceText and rankChoiceFrom
 * convert in both directions, falling back to Points.
 */
#include "core/correction/CorrectionOptions.h"

#include "core/config/Settings.h"

namespace corvela::correction {

namespace {

const QString SoArea = QStringLiteral("SoArea");
const QString Separa = QStringLiteral("separa");
const QString Tri = QStringLiteral("tri");
const QString NormTri = QStringLiteral("NormTRI");
const QString GeralPtos = QStringLiteral("GeralPtos");
const QString LedModo = QStringLiteral("ledmodo");
const QString RankCorrecao = QStringLiteral("rankCorrecao");

} // namespace

CorrectionOptions CorrectionOptions::load(const Settings& settings)
{
    const QString config = Settings::config();
    CorrectionOptions options;
    options.areaOnly = settings.flag(config, SoArea);
    options.separateBySheet = settings.flag(config, Separa);
    options.triDiscrimination = settings.flag(config, Tri);
    options.normaliseTri = settings.flag(config, NormTri);
    options.gerByPoints = settings.flag(config, GeralPtos);
    // Unlike the other switches, this one is read from the general section, and save writes it
    // back there.
    options.quartiles = settings.flag(Settings::general(), LedModo);
    options.rank = rankChoiceFrom(settings.text(config, RankCorrecao));
    return options;
}

void CorrectionOptions::save(Settings& settings) const
{
    const QString config = Settings::config();
    settings.setFlag(config, SoArea, areaOnly);
    settings.setFlag(config, Separa, separateBySheet);
    settings.setFlag(config, Tri, triDiscrimination);
    settings.setFlag(config, NormTri, normaliseTri);
    settings.setFlag(config, GeralPtos, gerByPoints);
    settings.setFlag(Settings::general(), LedModo, quartiles);
    settings.setText(config, RankCorrecao, rankChoiceText(rank));
}

QString rankChoiceText(RankChoice choice)
{
    switch (choice) {
    case RankChoice::GeneralAverage:
        return QStringLiteral("Média Geral");
    case RankChoice::ItemResponse:
        return QStringLiteral("Tri");
    case RankChoice::Points:
        // Points leaves the switch here, as would a value outside the enum, and both end at the
        // "Pontos" text below.
        break;
    }
    return QStringLiteral("Pontos");
}

RankChoice rankChoiceFrom(const QString& text)
{
    // Points needs no test of its own: any text matching neither of these two ends at Points,
    // including an empty text, "Pontos" or a differently cased "tri".
    for (RankChoice choice : {RankChoice::GeneralAverage, RankChoice::ItemResponse})
        if (text == rankChoiceText(choice))
            return choice;
    return RankChoice::Points;
}

} // namespace corvela::correction
