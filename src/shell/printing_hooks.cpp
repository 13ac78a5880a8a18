// The printing commands of the record browser (see printing_hooks.hpp).
#include "shell/printing_hooks.hpp"

namespace termello::shell {

void InstallPrintingHooks(records::BrowserHooks& /*hooks*/) {}

}  // namespace termello::shell
