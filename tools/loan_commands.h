#pragma once
// The tool's commands for loans: the films on loan (all, or the late ones),
// the loans that came back, and a film lent or marked returned. A film is
// named by its tunnus, which lainat prints.

#include "tool_commands.h"

namespace tools {

int loansCommand(const CommandContext &context);    // lainat [--myohassa [PAIVAA]] [--historia]
int returnedCommand(const CommandContext &context); // palautettu TUNNUS
int lendCommand(const CommandContext &context);     // lainaa TUNNUS LAINAAJA [--paiva PVM]

} // namespace tools
