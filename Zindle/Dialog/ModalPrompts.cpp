#include "Zindle/Dialog/ModalPrompts.h"

#include "Zindle/Dialog/ToolkitPrompts.h"

namespace Zindle {

namespace {

ModalPrompts* installed = nullptr;

}  // namespace

ModalPrompts& ModalPrompts::Current() {
    static ToolkitPrompts toolkit;
    return installed ? *installed : toolkit;
}

void ModalPrompts::Install(ModalPrompts* prompts) { installed = prompts; }

}  // namespace Zindle
