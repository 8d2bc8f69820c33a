#pragma once

namespace corvela::reading {

inline constexpr int kMaxQuestions = 120;

// The question count of a sheet as the reader takes it: counts below 3 or above 120 read 120.
inline int sheetQuestionCount(int requested)
{
    return requested < 3 || requested > kMaxQuestions ? kMaxQuestions : requested;
}

// What the mark reader is told besides the image and the template.
struct MarkSettings
{
    int intmar = 30;         // mark intensity: a grain darker than this is marked
    int dx = 0;              // horizontal adjustment (LedLado), added to every grain
    int dy = 0;              // vertical adjustment (LedCima), added to every grain
    bool arrumaRef = false;  // a region with no mark is read again with the reference offset
    int digitCount = 7;      // the student number's length, from the open roster
    int questionCount = 120; // see sheetQuestionCount()
    bool essay = false;      // an essay sheet reads points rows instead of questions
    // The booklet row is read; off for a project without booklets, whose sheets leave it blank.
    bool bookletCheck = true;
    // Darkness points either side of intmar within which a grain is too close to call: its region
    // goes to review even when it reads clean. 0 leaves the decision to the threshold alone.
    int band = 8;
    // Grains are measured against the paper around their region rather than against pure white.
    bool localPaper = true;
};

} // namespace corvela::reading
