// The number of colours terminfo gives for $TERM; 0 when it is unknown.
#pragma once

namespace termello::platform {

int TerminfoColours();

}  // namespace termello::platform
