// A file name shown whole in a hint or question box, over as many lines as it needs: a name the
// user typed must be recognisable in the question that may replace its file.
#pragma once

#include <string>
#include <string_view>

namespace termello::shell {

// before + name + after on one box line when it fits the widest box; otherwise before (its
// trailing blanks dropped) ends its line, the name follows in lines of the widest box's width
// and after starts the line below it ("^" ends a line).
std::string WholeNameInLines(std::string_view before, std::string_view name, std::string_view after);

}  // namespace termello::shell
