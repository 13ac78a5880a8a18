// The byte figures of the status window in their fields. Disks hold far more bytes than a field
// of nine digits shows; such a figure is shown in the smallest unit in which it fits, with the
// unit ("476940 MB"), so it is never cut, wrapped or shown negative.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace termello::shell {

// `bytes` as text of at most `width` characters: the plain number when it fits, otherwise whole
// KB, MB, GB, TB, PB or EB (units of 1024, rounded down) followed by a blank and the unit. A
// negative figure (-1: not known) is shown as it is; so is any figure when the field is too narrow
// for every unit.
std::string FigureText(std::int64_t bytes, std::size_t width);

}  // namespace termello::shell
