#pragma once
// The tool's commands that move a collection between the catalogue and other
// collection managers: tuo (any collection file, known by its content) and
// vie (the catalogue as a Tellico collection or as plain XML).

#include "tool_commands.h"

namespace tools {

int importCommand(const CommandContext &context);
int exportCommand(const CommandContext &context);

} // namespace tools
