// Project set-up documents come from other systems: any bytes must be refused with a message or
// read into a document that keeps the limits every later step relies on.
#include "core/exchange/ProjectDocument.h"

#include <QJsonDocument>
#include <QSet>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvela::exchange;
    const QJsonDocument json =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!json.isObject())
        return 0;
    const auto doc = readProjectDocument(json.object(), 2026);
    if (!doc)
        return 0;
    QSet<QString> cards;
    for (const CardDocument& card : doc.value().cards) {
        // One card a student, a number that fits its column and holds no line break.
        if (card.na.isEmpty() || card.na.size() > 10 || card.na.contains(u'\n') || card.na.contains(u'\r') ||
            cards.contains(card.na))
            __builtin_trap();
        cards.insert(card.na);
        for (auto it = card.answers.cbegin(); it != card.answers.cend(); ++it)
            if (it.value().size() > doc.value().questionCount(it.key()))
                __builtin_trap();
    }
    for (const StudentDocument& student : doc.value().students)
        if (student.na != student.na.trimmed() || student.nome != student.nome.trimmed())
            __builtin_trap();
    return 0;
}
