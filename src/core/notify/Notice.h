#pragma once

#include <QString>

namespace corvela {

// What the core tells the operator on a notice line: what kind of news it is, its words, and how
// long it matters. How a kind looks and sounds, and how long a span lasts, is for the window and
// the terminal to say.
struct Notice
{
    enum Kind
    {
        Error,        // something failed or was refused
        Progress,     // work under way, or one of its steps done
        Done,         // a piece of work finished
        Waiting,      // the operator waits for the work, or the work waits for the operator
        ActionNeeded, // a warning that asks the operator to do something
        Note,         // worth knowing with nothing wrong: a soft warning, a file written aside
        Change,       // a setting or a structure changed on the operator's behalf
        Busy,         // the machine is slow: bear with it
    };

    enum Span
    {
        UntilReplaced, // until the next notice, or until the work that showed it ends
        Flash,         // only enough to see it pass
        Moment,        // a word or two
        Glance,        // a short line
        ShortRead,     // a line to read
        Read,          // a line to read and understand
        LongRead,      // a line to keep in mind, such as a path
        Linger,        // what the operator must act on before it goes
        Stay,          // what must not be missed by an operator looking elsewhere
    };

    // Short sounds that stand for something happening, not for a notice line.
    enum Cue
    {
        Attention, // look at the screen
        Reminder,  // something is left undone behind the operator
        Tick,      // one step taken
        Refused,   // the key typed was not taken
    };

    Kind kind = Progress;
    QString text;
    Span span = UntilReplaced;

    // A notice kept until replaced reports work under way, and goes when that work ends; an error
    // stays until it is replaced or closed, so that it can be read.
    bool endsWithWork() const { return span == UntilReplaced && kind != Error; }

    bool operator==(const Notice&) const = default;
};

} // namespace corvela
