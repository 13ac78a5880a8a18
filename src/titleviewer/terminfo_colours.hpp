// The number of colours terminfo gives for $TERM; 0 when it is unknown.
#pragma once

namespace termello::titleviewer {

int TerminfoColours();

}  // namespace termello::titleviewer
