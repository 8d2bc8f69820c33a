#pragma once

#include <QString>

namespace corvela {
class Settings;
}

namespace corvela::correction {

enum class RankChoice
{
    Points,         // "Pontos"
    GeneralAverage, // "Média Geral"
    ItemResponse    // "Tri"
};

// The switches of the correction screen, kept in the configuration file.
struct CorrectionOptions
{
    bool areaOnly = false;          // config/SoArea: statistics for the whole exam only
    bool separateBySheet = false;   // config/separa: report cards keep subjects apart by sheet
    bool triDiscrimination = false; // config/tri: weights by mean and discrimination, else by points
    bool normaliseTri = true;       // config/NormTRI: the item-response score out of 1000
    bool gerByPoints = false;       // config/GeralPtos: GER made from the points
    bool quartiles = false;         // geral/ledmodo: 25/25 groups, else 30/70
    RankChoice rank = RankChoice::Points;

    static CorrectionOptions load(const Settings& settings);
    void save(Settings& settings) const;
};

QString rankChoiceText(RankChoice choice);
// "Pontos" for anything it does not know.
RankChoice rankChoiceFrom(const QString& text);

} // namespace corvela::correction
