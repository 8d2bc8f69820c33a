#pragma once

#include <QByteArray>

namespace corvela::correction {

// Answers are read as if filled up with "x" to this width.
inline constexpr int AnsweredWidth = 120;

// Whether question q (from 1) is right: the key annuls it with "+", or the answer equals the key
// letter. A blank key letter equals a blank answer; a question past the key has a blank letter.
inline bool answeredRight(const QByteArray& key, const QByteArray& answers, int q)
{
    if (q < 1)
        return false;
    const char keyChar = q <= key.size() ? key.at(q - 1) : ' ';
    if (keyChar == '+')
        return true;
    const char answer = q <= answers.size() ? answers.at(q - 1) : (q <= AnsweredWidth ? 'x' : '\0');
    return keyChar == answer;
}

} // namespace corvela::correction
