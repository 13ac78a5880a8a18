// The answer to a Ja/Nein question. A question whose box cannot be built has no answer: the
// program's end is then asked for, and the caller gives up what it asked about instead of
// reading a Nein (or a Ja) that nobody gave.
#pragma once

namespace termello::toolkit {

enum class Answer { kJa, kNein, kNone };

// A plain yes/no (a double or a script) as an answer.
[[nodiscard]] constexpr Answer AnswerOf(bool ja) { return ja ? Answer::kJa : Answer::kNein; }

}  // namespace termello::toolkit
