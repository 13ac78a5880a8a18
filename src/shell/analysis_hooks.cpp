// The analysis commands of the record browser (see analysis_hooks.hpp).
#include "shell/analysis_hooks.hpp"

namespace termello::shell {

void InstallAnalysisHooks(records::BrowserHooks& /*hooks*/) {}

}  // namespace termello::shell
