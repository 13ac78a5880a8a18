// The window of the current appointments (Shift+F9 in the record browser, and Info mode):
// " > Aktuelle Termine < " over columns 20 .. C - 15 and rows t .. R - t, t = (R - 21) div 2, an
// empty line, then one line per due record in record-number order: three blanks, the date and a
// blank in yellow on blue, the subject column in its line colour on the test type's background
// (black on black for an invisible subject), a blank and the topics in yellow on blue.
//
// Contract:
// - AktuelleTermine(workspace, fb, env): with at least one line it waits for a key (one key typed
//   ahead is discarded; the date and time line runs except in Info mode). Without one: outside Info
//   mode the hint "^ Es stehen KEINE Termine zur Vorbereitung an !", in Info mode nothing. The
//   window is closed on return. Today comes from the workspace's clock. The records are read before
//   the window opens, and a key typed ahead is dropped then, so that the key answering the list is
//   never mistaken for it.
// - DueWindowInside(rows, columns): the window's inside for a screen size.
#pragma once

#include "analyses/aktuelle_termine_env.hpp"
#include "isam/fileblock.hpp"
#include "records/workspace.hpp"
#include "toolkit/screen.hpp"

namespace termello::analyses {

toolkit::Rect DueWindowInside(int rows, int columns);

// The names and today come from `workspace`.
void AktuelleTermine(const records::Workspace& workspace, isam::Fileblock& fb,
                     const AktuelleTermineEnvironment& env);

}  // namespace termello::analyses
