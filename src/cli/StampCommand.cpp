/*
 * Prints the long and short stamp forms of the current time, or of the --at time. With --decode it
 * prints the chosen part of a given stamp and exits at once. The stamp's length picks its form.
 */
#include "cli/Commands.h"
#include "core/codecs/TimeStamp.h"

#include <QDateTime>

#include <cstdio>

namespace corvela::cli {

int stamp(const QStringList& args)
{
    const QString help =
        QStringLiteral("corvela-cli stamp [--at \"yyyy-mm-dd hh:mm:ss\"] [--decode STAMP D|T|F]");
    QDateTime at = QDateTime::currentDateTime();
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--at" && i + 1 < args.size()) {
            // A text that does not match this exact pattern gives an invalid time and a usage
            // error.
            at = QDateTime::fromString(args.at(++i), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!at.isValid())
                return usage(help);
        } else if (args.at(i) == u"--decode" && i + 2 < args.size()) {
            const QString text = args.at(++i);
            stamp::Part part;
            // The part code must be one that partFromCode recognises; any other code is a usage
            // error.
            if (!stamp::partFromCode(args.at(++i), &part))
                return usage(help);
            std::printf("%s\n", qUtf8Printable(stamp::decode(text, part, stamp::formOfLength(text.size()))));
            return 0;
        } else {
            return usage(help);
        }
    }
    std::printf("%s\n%s\n", qUtf8Printable(stamp::make(at, stamp::Form::Long)),
                qUtf8Printable(stamp::make(at, stamp::Form::Short)));
    return 0;
}

} // namespace corvela::cli
