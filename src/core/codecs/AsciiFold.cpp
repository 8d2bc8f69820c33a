#include "core/codecs/AsciiFold.h"

namespace corvela {

namespace {

// Punctuation that compatibility decomposition leaves outside ASCII but that has an obvious twin.
QChar typographicTwin(char16_t c)
{
    switch (c) {
    case u'\u2018':
    case u'\u2019':
    case u'\u201B':
    case u'\u2032':
        return u'\'';
    case u'\u201C':
    case u'\u201D':
    case u'\u201E':
    case u'\u00AB':
    case u'\u00BB':
        return u'"';
    case u'\u2010':
    case u'\u2011':
    case u'\u2012':
    case u'\u2013':
    case u'\u2014':
    case u'\u2212':
        return u'-';
    case u'\u00A0':
        return u' ';
    default:
        return QChar();
    }
}

} // namespace

QString foldToAscii(const QString& text)
{
    const QString trimmed = text.trimmed();
    QString out;
    out.reserve(trimmed.size());
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        QChar folded;
        if (c.isHighSurrogate() && i + 1 < trimmed.size() && trimmed.at(i + 1).isLowSurrogate()) {
            // Characters beyond the basic plane (emoji and the like) have no plain twin.
            folded = u'?';
            ++i;
        } else if (c.unicode() < 0x80) {
            folded = c;
        } else if (const QChar twin = typographicTwin(c.unicode()); !twin.isNull()) {
            folded = twin;
        } else {
            // The base letter of a decomposed character is its first code point ("ç" = "c" + cedilla).
            const QString d = QString(c).normalized(QString::NormalizationForm_KD);
            folded = (!d.isEmpty() && d.at(0).unicode() < 0x80 && d.at(0).isLetterOrNumber()) ? d.at(0)
                                                                                              : QChar(u'?');
        }
        if (folded == u'\'')
            folded = QChar(u'\u00B4');
        out.append(folded);
    }
    return out;
}

} // namespace corvela
